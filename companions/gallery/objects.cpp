/*
 * Labels a picture by the strongest response of each class anywhere in a detector's heat map.
 * object_labels runs one net per input size, keeps the best peak per class across the runs and
 * passes the peaks to rank_labels, which sorts and names them. Where things are in the picture is
 * discarded.
 */
#include "gallery/objects.h"

#include <algorithm>
#include <numeric>

#include <opencv2/imgproc.hpp>

namespace zq {

Labels rank_labels(const std::vector<float>& peaks, const std::vector<std::string>& names) {
  // Peaks and names pair up by index; whatever goes beyond the shorter list is ignored.
  std::vector<std::size_t> order(std::min(peaks.size(), names.size()));
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](std::size_t i, std::size_t j) { return peaks[i] > peaks[j]; });
  Labels labels;
  for (std::size_t i : order)
    if (!names[i].empty()) labels.emplace_back(names[i], peaks[i]);
  return labels;
}

Labels object_labels(ObjectNets& nets, const cv::Mat& picture) {
  std::vector<float> peaks;
  const int longest = std::max(picture.cols, picture.rows);
  for (std::size_t n = 0; n < nets.nets.size() && n < std::size(kObjectSides); ++n) {
    const int side = kObjectSides[n];
    // The picture from the top-left corner of a black square.
    const double s = static_cast<double>(side) / longest;
    // At side 416, a 1200 x 800 picture becomes 416 x 277.
    const cv::Size fitted(std::max(1, static_cast<int>(std::lround(picture.cols * s))),
                          std::max(1, static_cast<int>(std::lround(picture.rows * s))));
    cv::Mat square(side, side, CV_8UC3, cv::Scalar(0, 0, 0));
    cv::resize(picture, square(cv::Rect(cv::Point(0, 0), fitted)), fitted, 0, 0, cv::INTER_AREA);
    nets.nets[n].setInput(cv::dnn::blobFromImage(square, 1.0, cv::Size(), cv::Scalar(), true, false));
    const cv::Mat heat = nets.nets[n].forward();
    // The layout must be one picture x classes x rows x columns of floats, since the raw pointer
    // below relies on it.
    if (heat.dims != 4 || heat.size[0] != 1 || heat.depth() != CV_32F) return {};
    const int classes = heat.size[1];
    const std::size_t plane = static_cast<std::size_t>(heat.size[2]) * heat.size[3];
    if (peaks.empty()) peaks.assign(classes, 0.0f);
    // Both runs must agree on the number of classes, or their peaks could not be combined.
    if (static_cast<int>(peaks.size()) != classes) return {};
    const float* data = heat.ptr<float>();
    for (int c = 0; c < classes; ++c) {
      const float* p = data + c * plane;
      peaks[c] = std::max(peaks[c], *std::max_element(p, p + plane));
    }
  }
  return rank_labels(peaks, nets.names);
}

}  // namespace zq
