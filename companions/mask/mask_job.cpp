/*
 * Turns one JSON job line into one JSON reply holding a subject mask. The picture is decoded from
 * base64, passed to the subject finder, and the mask is scaled to the requested size and encoded
 * again. Failures along the way become error replies instead of exceptions.
 */
#include "mask/mask_job.h"

#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

#include "common/picture.h"

namespace zq {

cv::Size mask_size(int pw, int ph, std::int64_t max) {
  // 4000 x 3000 with max 320 gives s = 0.08 and 320 x 240. A max of 0 or less ends up as 1 x 1.
  const double s = std::min(static_cast<double>(max) / std::max(pw, ph), 1.0);
  const long w = std::max(1L, std::lround(s * pw));
  const long h = std::max(1L, std::lround(s * ph));
  return {static_cast<int>(w), static_cast<int>(h)};
}

namespace {

json unreadable(const std::string& id) {
  return {{"id", id}, {"ok", false}, {"error", "unreadable picture"}};
}

json answer_mask_job(SubjectFinder& finder, const json& job, const std::string& id) {
  if (!job.contains("b64") || !job["b64"].is_string()) return unreadable(id);
  const auto bytes = base64_decode_strict(job["b64"].get_ref<const std::string&>());
  if (!bytes) return unreadable(id);
  const auto picture = decode_picture(*bytes);
  if (!picture) return unreadable(id);

  const auto mask = find_subject(finder, *picture);
  // Finding no subject is a successful answer, marked by "none" and without mask data.
  if (!mask || mask->empty()) return {{"id", id}, {"ok", true}, {"none", true}};

  std::int64_t max = kDefaultMaskSide;
  if (job.contains("max"))
    if (auto m = whole_number(job["max"])) max = *m;
  // Sized from the picture, not the mask: the finder may work on a stretched square, and this
  // resize restores the proportions.
  const cv::Size size = mask_size(picture->cols, picture->rows, max);

  cv::Mat out;
  cv::resize(*mask, out, size, 0, 0, cv::INTER_LINEAR);
  // The encoder reads total() bytes in one run, so the rows must lie without gaps.
  if (!out.isContinuous()) out = out.clone();
  return {{"id", id},
          {"ok", true},
          {"w", size.width},
          {"h", size.height},
          {"a", base64_encode(out.data, out.total())}};
}

}  // namespace

json answer_mask_line(SubjectFinder& finder, const std::string& line) {
  // With exceptions turned off, a syntax error yields a discarded value, which is tested next.
  json job = json::parse(line, nullptr, false);
  if (job.is_discarded() || !job.is_object()) return {{"ok", false}, {"error", "bad job"}};
  const std::string id =
      job.contains("id") && job["id"].is_string() ? job["id"].get<std::string>() : "";
  try {
    return answer_mask_job(finder, job, id);
  } catch (const std::exception&) {
    // Every line gets its one reply, whatever failed underneath.
    return unreadable(id);
  }
}

}  // namespace zq
