/*
 * Turns a found face into a fixed-size picture and runs a net on it to get its print. The face is
 * aligned by four key points where possible, and otherwise its crop is stretched to the same size.
 */
#include "gallery/prints.h"

#include <cmath>

#include <opencv2/imgproc.hpp>

namespace zq {

std::optional<cv::Matx23d> similarity(const std::vector<cv::Point2d>& from, const std::vector<cv::Point2d>& to) {
  if (from.size() != to.size() || from.empty()) return std::nullopt;
  cv::Point2d mf(0, 0), mt(0, 0);
  for (std::size_t i = 0; i < from.size(); ++i) {
    mf += from[i];
    mt += to[i];
  }
  mf *= 1.0 / from.size();
  mt *= 1.0 / to.size();
  double norm = 0, a = 0, b = 0;
  // With both centroids removed, a and b become scale times cosine and scale times sine of the
  // turn. Mapping (0,0),(2,0) onto (0,0),(0,2) gives norm 2, a = 0 and b = 2 / 2 = 1, a quarter
  // turn without scaling.
  for (std::size_t i = 0; i < from.size(); ++i) {
    const cv::Point2d p = from[i] - mf, q = to[i] - mt;
    norm += p.dot(p);
    a += p.x * q.x + p.y * q.y;
    b += p.x * q.y - p.y * q.x;
  }
  // Points that all coincide would divide by zero; the negated test also refuses NaN.
  if (!(norm > 1e-9)) return std::nullopt;
  a /= norm;
  b /= norm;
  if (!std::isfinite(a) || !std::isfinite(b)) return std::nullopt;
  return cv::Matx23d(a, -b, mt.x - (a * mf.x - b * mf.y), b, a, mt.y - (b * mf.x + a * mf.y));
}

cv::Mat print_input(const cv::Mat& picture, const cv::Rect& crop, const FaceFound& face) {
  cv::Mat out;
  if (face.keypoints.size() >= 4) {
    std::vector<cv::Point2d> from, to;
    for (int k = 0; k < 4; ++k) {
      // Key points are fractions of the whole picture, not of the crop.
      from.emplace_back(face.keypoints[k].x * picture.cols, face.keypoints[k].y * picture.rows);
      to.emplace_back(kAlignedPoints[k][0], kAlignedPoints[k][1]);
    }
    if (const auto m = similarity(from, to)) {
      cv::warpAffine(picture, out, cv::Mat(*m), cv::Size(kPrintSide, kPrintSide), cv::INTER_LINEAR,
                     cv::BORDER_CONSTANT, cv::Scalar(0, 0, 0));
      return out;
    }
  }
  cv::resize(picture(crop), out, cv::Size(kPrintSide, kPrintSide), 0, 0, cv::INTER_LINEAR);
  return out;
}

std::optional<std::vector<float>> face_print_of(cv::dnn::Net& net, const cv::Mat& input) {
  net.setInput(cv::dnn::blobFromImage(input, 1.0 / 255.0, cv::Size(kPrintSide, kPrintSide),
                                      cv::Scalar(122.782, 117.001, 104.298), true, false));
  cv::Mat out = net.forward();
  if (out.empty() || out.depth() != CV_32F) return std::nullopt;
  // Flattened to one row so that the iterators cover every value, whatever the output's shape.
  out = out.reshape(1, 1);
  return std::vector<float>(out.begin<float>(), out.end<float>());
}

}  // namespace zq
