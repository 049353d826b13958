/*
 * Shrinks pictures to a longest side and stores them as JPEG files, reporting failure through the
 * return value.
 */
#include <filesystem>
#include <fstream>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "gallery/facts.h"

namespace zq {

std::optional<cv::Mat> scaled(const cv::Mat& picture, int limit) {
  if (picture.empty()) return std::nullopt;
  const double f = static_cast<double>(limit) / std::max(picture.cols, picture.rows);
  // A picture that already fits is returned as is, sharing its pixels with the argument.
  if (f >= 1.0) return picture;
  const int w = static_cast<int>(f * picture.cols);
  const int h = static_cast<int>(f * picture.rows);
  // Truncation can leave nothing of a thin strip: 10000 x 10 at limit 320 gives a height of 0.32,
  // so 0.
  if (w <= 0 || h <= 0) return std::nullopt;
  cv::Mat out;
  cv::resize(picture, out, cv::Size(w, h), 0, 0, cv::INTER_AREA);
  return out;
}

bool write_jpeg(const cv::Mat& picture, const std::string& path) {
  std::error_code ec;
  const auto parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  // Encoding in memory first means a failed encode leaves an existing file untouched.
  std::vector<uchar> bytes;
  try {
    if (!cv::imencode(".jpg", picture, bytes, {cv::IMWRITE_JPEG_QUALITY, kThumbQuality}))
      return false;
  } catch (const cv::Exception&) {
    return false;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a late write error still shows in the result.
  out.close();
  return static_cast<bool>(out);
}

}  // namespace zq
