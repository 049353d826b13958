/*
 * Finds faces by running a network on a padded square, decoding its anchors and fusing the
 * candidates that cover the same face. blaze_faces always reads the whole picture and, on request,
 * four quarters of a large one. Each run fits its region into the square, hands the raw outputs to
 * decode_blaze and maps the result back to the whole picture. Candidates of all runs therefore
 * share one coordinate system, which merge_faces needs to compare and average them. Boxes are cut
 * to the picture only after merging.
 */
#include "gallery/blazeface.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include <opencv2/imgproc.hpp>

namespace zq {

namespace {

// The clamp keeps exp within float range: exp(80) is about 5.5e34, while exp(89) would already
// overflow.
float sigmoid(float x) { return 1.0f / (1.0f + std::exp(-std::clamp(x, -80.0f, 80.0f))); }

// Intersection over union. Negative spans count as 0, so disjoint boxes give 0, and two empty
// boxes give 0 instead of a division by zero. Two unit squares shifted by half a side share 0.5 of
// 1.5, about 0.33, which is just enough to merge.
double overlap(const Box& a, const Box& b) {
  const double x0 = std::max(a.x, b.x), x1 = std::min(a.x + a.w, b.x + b.w);
  const double y0 = std::max(a.y, b.y), y1 = std::min(a.y + a.h, b.y + b.h);
  const double inner = std::max(0.0, x1 - x0) * std::max(0.0, y1 - y0);
  const double total = a.w * a.h + b.w * b.h - inner;
  return total > 0 ? inner / total : 0.0;
}

// Faces of one run on `region` of the picture (the whole of it, or a tile),
// normalised to the picture.
std::vector<FaceFound> run_on(cv::dnn::Net& net, const cv::Mat& picture, const cv::Rect& region,
                              float min_score) {
  const cv::Mat part = picture(region);
  const int side = std::max(part.cols, part.rows);
  const double s = static_cast<double>(kBlazeSide) / side;
  // One scale serves both sides, so faces keep their proportions: a 1024 x 768 region becomes 256
  // x 192 and leaves 64 rows of padding. The lower bound of 1 keeps a very thin strip from
  // rounding to an empty size.
  const cv::Size fitted(std::clamp(static_cast<int>(std::lround(part.cols * s)), 1, kBlazeSide),
                        std::clamp(static_cast<int>(std::lround(part.rows * s)), 1, kBlazeSide));
  cv::Mat square(kBlazeSide, kBlazeSide, CV_8UC3, cv::Scalar(127, 127, 127));
  cv::resize(part, square(cv::Rect(cv::Point(0, 0), fitted)), fitted, 0, 0, cv::INTER_AREA);
  cv::Mat input;
  cv::cvtColor(square, input, cv::COLOR_BGR2RGB);
  // Maps bytes 0..255 to -1..1, which puts the grey padding of 127 almost exactly at 0.
  input.convertTo(input, CV_32FC3, 1.0 / 127.5, -1.0);
  // The model reads NHWC.
  const int dims[] = {1, kBlazeSide, kBlazeSide, 3};
  net.setInput(cv::Mat(4, dims, CV_32F, input.ptr<float>()));
  std::vector<cv::Mat> outs;
  // The order of the names matters: two logit outputs, then two value outputs, each pair with the
  // 512-anchor grid first. decode_blaze checks only the totals, so a swapped pair would pass and
  // be read against the wrong anchors.
  net.forward(outs, std::vector<cv::String>{"Identity:0", "Identity_1:0", "Identity_2:0", "Identity_3:0"});
  if (outs.size() != 4) return {};
  BlazeRaw raw;
  for (int i = 0; i < 4; ++i) {
    if (outs[i].depth() != CV_32F) return {};
    auto& to = i < 2 ? raw.logits : raw.values;
    to.insert(to.end(), outs[i].ptr<float>(), outs[i].ptr<float>() + outs[i].total());
  }
  // From the square to the picture.
  auto px = [&](double x) { return (region.x + x * side) / picture.cols; };
  // Both axes multiply by the longer side because that side set the scale. For a whole picture of
  // 1000 x 500, y = 0.25 in the square is row 250, which is 0.5 of the height.
  auto py = [&](double y) { return (region.y + y * side) / picture.rows; };
  std::vector<FaceFound> faces = decode_blaze(raw, min_score);
  for (auto& f : faces) {
    f.box = {px(f.box.x), py(f.box.y), f.box.w * side / picture.cols, f.box.h * side / picture.rows};
    for (auto& p : f.keypoints) p = {px(p.x), py(p.y)};
  }
  return faces;
}

}  // namespace

std::vector<FaceFound> decode_blaze(const BlazeRaw& raw, float min_score) {
  std::vector<FaceFound> found;
  if (raw.logits.size() != kBlazeAnchors || raw.values.size() != kBlazeAnchors * kBlazeValues) return {};
  for (int i = 0; i < kBlazeAnchors; ++i) {
    const float score = sigmoid(raw.logits[i]);
    if (!(score >= min_score)) continue;
    int cells, cell;
    // Anchor 35 is cell 17 of the 16-wide grid, so column 1, row 1, with its centre at 1.5 / 16 =
    // 0.094 on both axes. Anchor 520 is cell 1 of the 8-wide grid, centred at x = 0.1875, y =
    // 0.0625.
    if (i < 512) {
      cells = 16;
      cell = i / 2;
    } else {
      cells = 8;
      cell = (i - 512) / 6;
    }
    const double ax = (cell % cells + 0.5) / cells, ay = (cell / cells + 0.5) / cells;
    const float* v = &raw.values[static_cast<std::size_t>(i) * kBlazeValues];
    const double w = v[2] / kBlazeSide, h = v[3] / kBlazeSide;
    const double cx = ax + v[0] / kBlazeSide, cy = ay + v[1] / kBlazeSide;
    // Written as negated tests so that NaN is dropped too, along with empty boxes and values far
    // outside the square.
    if (!(w > 0 && h > 0 && w < 4 && h < 4) || !(std::fabs(cx) < 4 && std::fabs(cy) < 4)) continue;
    FaceFound f;
    f.confidence = score;
    f.box = {cx - w / 2, cy - h / 2, w, h};
    // Key points are offsets from the anchor's centre, not from the decoded box; the last pair
    // reads v[14] and v[15].
    for (int k = 0; k < 6; ++k) f.keypoints.push_back({ax + v[4 + 2 * k] / kBlazeSide, ay + v[5 + 2 * k] / kBlazeSide});
    found.push_back(f);
  }
  return found;
}

std::vector<FaceFound> merge_faces(std::vector<FaceFound> found) {
  // Stable, so among equal scores the whole picture's candidates stay ahead of those from the
  // quarters.
  std::stable_sort(found.begin(), found.end(),
                   [](const FaceFound& a, const FaceFound& b) { return a.confidence > b.confidence; });
  std::vector<FaceFound> faces;
  std::vector<bool> used(found.size(), false);
  for (std::size_t i = 0; i < found.size(); ++i) {
    if (used[i]) continue;
    // Every candidate that overlaps the best one left joins its weighted mean.
    double weight = 0, x = 0, y = 0, w = 0, h = 0;
    std::vector<Point> kp(found[i].keypoints.size());
    for (std::size_t j = i; j < found.size(); ++j) {
      // Candidates are compared with the best box itself, not with the running mean, so a group
      // cannot drift along a chain of neighbours. The j != i exception lets a box without area,
      // whose overlap with itself is 0, still join its own group and give it a weight.
      if (used[j] || (j != i && overlap(found[i].box, found[j].box) <= kBlazeOverlap)) continue;
      used[j] = true;
      const FaceFound& c = found[j];
      const double s = c.confidence;
      weight += s;
      // Centres are averaged rather than corners: scores 0.9 and 0.6 at x = 0.50 and 0.55 give
      // (0.45 + 0.33) / 1.5 = 0.52.
      x += s * (c.box.x + c.box.w / 2);
      y += s * (c.box.y + c.box.h / 2);
      w += s * c.box.w;
      h += s * c.box.h;
      for (std::size_t k = 0; k < kp.size() && k < c.keypoints.size(); ++k)
        kp[k] = {kp[k].x + s * c.keypoints[k].x, kp[k].y + s * c.keypoints[k].y};
    }
    FaceFound f;
    f.confidence = found[i].confidence;
    f.box = {x / weight - w / weight / 2, y / weight - h / weight / 2, w / weight, h / weight};
    for (auto& p : kp) f.keypoints.push_back({p.x / weight, p.y / weight});
    faces.push_back(f);
  }
  return faces;
}

std::vector<FaceFound> blaze_faces(cv::dnn::Net& net, const cv::Mat& picture, bool tiles) {
  if (picture.cols <= 0 || picture.rows <= 0) return {};
  std::vector<FaceFound> found = run_on(net, picture, cv::Rect(0, 0, picture.cols, picture.rows), kBlazeMinScore);
  if (tiles && std::max(picture.cols, picture.rows) >= 2 * kBlazeSide) {
    // Faces too small for the whole picture's run show in one of four
    // overlapping quarters, each run at twice the scale; a quarter's context
    // is poorer, so it must be surer.
    const int tw = picture.cols * 11 / 20, th = picture.rows * 11 / 20;
    // A width of 1000 gives quarters of 550 starting at 0 and 450, so a face on the middle line
    // fits whole into one of them if it is at most 100 pixels wide.
    for (int ty : {0, picture.rows - th})
      for (int tx : {0, picture.cols - tw}) {
        auto more = run_on(net, picture, cv::Rect(tx, ty, tw, th), kBlazeTileMinScore);
        found.insert(found.end(), more.begin(), more.end());
      }
  }
  std::vector<FaceFound> faces = merge_faces(std::move(found));
  // Boxes that reach past the picture are cut to it.
  for (auto& f : faces) {
    // Both edges are cut before the size is taken again, so a box that starts at -0.1 loses that
    // part of its width instead of shifting right.
    const double x0 = std::max(0.0, f.box.x), y0 = std::max(0.0, f.box.y);
    const double x1 = std::min(1.0, f.box.x + f.box.w), y1 = std::min(1.0, f.box.y + f.box.h);
    f.box = {x0, y0, std::max(0.0, x1 - x0), std::max(0.0, y1 - y0)};
  }
  return faces;
}

}  // namespace zq
