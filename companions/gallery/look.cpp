/*
 * Turns what the detectors return into the rounded, capped entries of a reply. look handles file
 * jobs, with labels and fully scored faces; frame_face_boxes handles video frames, with boxes
 * alone. The small functions above them derive eye and smile scores from contours, cut the crop
 * for a face print and pack the print as text. Detectors are optional throughout, and what one
 * cannot answer is left out.
 */
#include "gallery/look.h"

#include <algorithm>
#include <cmath>

namespace zq {

Point spread(const std::vector<Point>& points) {
  if (points.empty()) return {0, 0};
  double x0 = points[0].x, x1 = x0, y0 = points[0].y, y1 = y0;
  for (const auto& p : points) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return {x1 - x0, y1 - y0};
}

double unit_score(double v) { return v >= 1.0 ? 1.0 : round2(std::max(v, 0.0)); }

// Mean height-to-width ratio of the eyes, mapped from 0.12..0.28 to 0..1: a ratio of 0.20 scores
// 0.5. One measurable eye is enough, and an eye of zero width is skipped to avoid dividing by
// zero.
std::optional<double> eyes_score(const Landmarks& lm) {
  std::vector<double> ratios;
  for (const auto* eye : {&lm.left_eye, &lm.right_eye}) {
    if (!*eye) continue;
    const Point s = spread(**eye);
    if (s.x > 0) ratios.push_back(s.y / s.x);
  }
  if (ratios.empty()) return std::nullopt;
  double m = 0;
  for (double r : ratios) m += r;
  m /= static_cast<double>(ratios.size());
  return unit_score((m - 0.12) / 0.16);
}

// Judges the width of the lips as a share of the face box: 0.36 or less scores 0, 0.44 scores 0.5,
// and 0.52 or more scores 1.
std::optional<double> smile_score(const Landmarks& lm) {
  if (!lm.outer_lips) return std::nullopt;
  return unit_score((spread(*lm.outer_lips).x - 0.36) / 0.16);
}

std::optional<cv::Rect> print_crop(int width, int height, const Box& b) {
  const double left = (b.x - 0.2 * b.w) * width;
  const double top = (b.y - 0.2 * b.h) * height;
  const double right = left + 1.4 * b.w * width;
  const double bottom = top + 1.4 * b.h * height;
  const double l = std::max(left, 0.0), t = std::max(top, 0.0);
  const double r = std::min(right, static_cast<double>(width));
  const double btm = std::min(bottom, static_cast<double>(height));
  // The minimum applies to what is left after cutting, before rounding outwards; the negated form
  // also turns NaN into no crop.
  if (!(r - l >= kMinPrintSide) || !(btm - t >= kMinPrintSide)) return std::nullopt;
  const int x0 = static_cast<int>(std::floor(l)), y0 = static_cast<int>(std::floor(t));
  const int x1 = static_cast<int>(std::ceil(r)), y1 = static_cast<int>(std::ceil(btm));
  if (x1 <= x0 || y1 <= y0) return std::nullopt;
  return cv::Rect(x0, y0, x1 - x0, y1 - y0);
}

// Dividing by the largest magnitude makes the result independent of the print's scale: {0.5,
// -0.25} becomes {127, -64}. An empty or all-zero print has no such magnitude, and one value that
// is not finite voids the whole print.
std::optional<std::string> quantise_print(const std::vector<float>& values) {
  double m = 0;
  for (float v : values) {
    if (!std::isfinite(v)) return std::nullopt;
    m = std::max(m, static_cast<double>(std::fabs(v)));
  }
  if (!(m > 0)) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  bytes.reserve(values.size());
  for (float v : values) {
    const double q = std::clamp(std::round(v / m * 127.0), -127.0, 127.0);
    // Going through int8_t keeps the two's complement bits, so -64 is stored as byte 192.
    bytes.push_back(static_cast<std::uint8_t>(static_cast<std::int8_t>(q)));
  }
  return base64_encode(bytes.data(), bytes.size());
}

namespace {

json box_json(const Box& b) { return {{"x", b.x}, {"y", b.y}, {"w", b.w}, {"h", b.h}}; }

std::optional<std::string> face_print(Analysers& a, const cv::Mat& picture, const FaceFound& face) {
  if (!a.feature_print) return std::nullopt;
  const auto crop = print_crop(picture.cols, picture.rows, face.box);
  if (!crop) return std::nullopt;
  const auto values = a.feature_print(picture, *crop, face);
  if (!values) return std::nullopt;
  return quantise_print(*values);
}

}  // namespace

// An empty array means that no face was found; nothing means that the detector failed, which the
// frame job reports as an error.
std::optional<json> frame_face_boxes(Analysers& a, const cv::Mat& picture) {
  if (!a.frame_faces) return std::nullopt;
  const auto found = a.frame_faces(picture);
  if (!found) return std::nullopt;
  json boxes = json::array();
  for (const auto& f : *found) {
    // The cap counts accepted boxes, so weak candidates do not use up places.
    if (boxes.size() >= kMaxFaces) break;
    if (f.confidence >= kMinFrameConfidence) boxes.push_back(box_json(f.box));
  }
  return boxes;
}

// A key missing from the reply means not asked for or not answered, while an empty list means that
// the detector ran and nothing passed the limits.
void look(Analysers& a, const cv::Mat& picture, std::int64_t want, json& reply) {
  if ((want & 2) && a.classify) {
    if (const auto labels = a.classify(picture)) {
      json list = json::array();
      for (const auto& [id, confidence] : *labels) {
        if (list.size() >= kMaxLabels) break;
        if (confidence >= kMinLabelConfidence) list.push_back({id, round2(confidence)});
      }
      reply["labels"] = list;
    }
  }
  if (!(want & 4) || !a.landmark_faces) return;
  const auto found = a.landmark_faces(picture);
  if (!found) return;
  std::vector<FaceFound> kept;
  for (const auto& f : *found) {
    if (kept.size() >= kMaxFaces) break;
    // The limit is a share of the picture's area: 0.0009 is a square of 3% by 3% of the sides.
    if (f.box.w * f.box.h > kMinFaceArea) kept.push_back(f);
  }
  std::optional<std::vector<std::optional<double>>> quality;
  // Quality is asked for the kept faces only, so its answers line up with index j below.
  if (a.quality && !kept.empty()) quality = a.quality(picture, kept);

  json faces = json::array();
  for (std::size_t j = 0; j < kept.size(); ++j) {
    const FaceFound& f = kept[j];
    json entry = box_json(f.box);
    if (quality && j < quality->size() && (*quality)[j]) entry["q"] = round2(*(*quality)[j]);
    // Eyes and smile fall back separately, so a face may take one score from contours and the
    // other from the detector.
    std::optional<double> eyes = f.landmarks ? eyes_score(*f.landmarks) : std::nullopt;
    std::optional<double> smile = f.landmarks ? smile_score(*f.landmarks) : std::nullopt;
    if (!eyes && f.eyes) eyes = unit_score(*f.eyes);
    if (!smile && f.smile) smile = unit_score(*f.smile);
    if (eyes) entry["eyes"] = *eyes;
    if (smile) entry["smile"] = *smile;
    if (const auto print = face_print(a, picture, f)) {
      entry["emb"] = *print;
      entry["ek"] = a.print_kind;
    }
    faces.push_back(entry);
  }
  reply["faces"] = faces;
}

}  // namespace zq
