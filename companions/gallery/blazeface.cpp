#include "gallery/blazeface.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include <opencv2/imgproc.hpp>

namespace zq {

namespace {

struct Candidate {
  float score;
  float cx, cy, w, h;
  float kp[12];
};

float iou(const Candidate& a, const Candidate& b) {
  const float x0 = std::max(a.cx - a.w / 2, b.cx - b.w / 2), x1 = std::min(a.cx + a.w / 2, b.cx + b.w / 2);
  const float y0 = std::max(a.cy - a.h / 2, b.cy - b.h / 2), y1 = std::min(a.cy + a.h / 2, b.cy + b.h / 2);
  const float inner = std::max(0.0f, x1 - x0) * std::max(0.0f, y1 - y0);
  const float total = a.w * a.h + b.w * b.h - inner;
  return total > 0 ? inner / total : 0.0f;
}

float sigmoid(float x) { return 1.0f / (1.0f + std::exp(-std::clamp(x, -80.0f, 80.0f))); }

}  // namespace

std::vector<FaceFound> decode_blaze(const BlazeRaw& raw, float min_score) {
  std::vector<Candidate> found;
  if (raw.logits.size() < kBlazeAnchors || raw.values.size() < kBlazeAnchors * kBlazeValues) return {};
  for (int i = 0; i < kBlazeAnchors; ++i) {
    const float score = sigmoid(raw.logits[i]);
    if (!(score >= min_score)) continue;
    int cells, cell;
    if (i < 512) {
      cells = 16;
      cell = i / 2;
    } else {
      cells = 8;
      cell = (i - 512) / 6;
    }
    const float ax = (cell % cells + 0.5f) / cells, ay = (cell / cells + 0.5f) / cells;
    const float* v = &raw.values[static_cast<std::size_t>(i) * kBlazeValues];
    Candidate c{score, ax + v[0] / kBlazeSide, ay + v[1] / kBlazeSide, v[2] / kBlazeSide, v[3] / kBlazeSide, {}};
    for (int k = 0; k < 6; ++k) {
      c.kp[2 * k] = ax + v[4 + 2 * k] / kBlazeSide;
      c.kp[2 * k + 1] = ay + v[5 + 2 * k] / kBlazeSide;
    }
    if (!(c.w > 0 && c.h > 0) || !std::isfinite(c.cx) || !std::isfinite(c.cy)) continue;
    found.push_back(c);
  }
  std::stable_sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) { return a.score > b.score; });

  std::vector<FaceFound> faces;
  std::vector<bool> used(found.size(), false);
  for (std::size_t i = 0; i < found.size(); ++i) {
    if (used[i]) continue;
    // Merge every candidate that overlaps the best one left.
    Candidate sum{};
    float weight = 0;
    for (std::size_t j = i; j < found.size(); ++j) {
      if (used[j] || (j != i && iou(found[i], found[j]) <= kBlazeOverlap)) continue;
      used[j] = true;
      const Candidate& c = found[j];
      weight += c.score;
      sum.cx += c.score * c.cx;
      sum.cy += c.score * c.cy;
      sum.w += c.score * c.w;
      sum.h += c.score * c.h;
      for (int k = 0; k < 12; ++k) sum.kp[k] += c.score * c.kp[k];
    }
    FaceFound f;
    f.confidence = found[i].score;
    const double w = sum.w / weight, h = sum.h / weight;
    f.box = {sum.cx / weight - w / 2, sum.cy / weight - h / 2, w, h};
    for (int k = 0; k < 6; ++k) f.keypoints.push_back({sum.kp[2 * k] / weight, sum.kp[2 * k + 1] / weight});
    faces.push_back(f);
  }
  return faces;
}

std::vector<FaceFound> blaze_faces(cv::dnn::Net& net, const cv::Mat& picture) {
  const int side = std::max(picture.cols, picture.rows);
  if (side <= 0) return {};
  const double s = static_cast<double>(kBlazeSide) / side;
  const cv::Size fitted(std::max(1, static_cast<int>(std::lround(picture.cols * s))),
                        std::max(1, static_cast<int>(std::lround(picture.rows * s))));
  cv::Mat square(kBlazeSide, kBlazeSide, CV_8UC3, cv::Scalar(127, 127, 127));
  cv::resize(picture, square(cv::Rect(cv::Point(0, 0), fitted)), fitted, 0, 0, cv::INTER_AREA);
  cv::Mat input;
  cv::cvtColor(square, input, cv::COLOR_BGR2RGB);
  input.convertTo(input, CV_32FC3, 1.0 / 127.5, -1.0);
  // The model reads NHWC.
  const int dims[] = {1, kBlazeSide, kBlazeSide, 3};
  net.setInput(cv::Mat(4, dims, CV_32F, input.ptr<float>()));
  std::vector<cv::Mat> outs;
  net.forward(outs, std::vector<cv::String>{"Identity:0", "Identity_1:0", "Identity_2:0", "Identity_3:0"});
  if (outs.size() != 4) return {};
  BlazeRaw raw;
  for (int i : {0, 1}) {
    if (outs[i].depth() != CV_32F) return {};
    raw.logits.insert(raw.logits.end(), outs[i].ptr<float>(), outs[i].ptr<float>() + outs[i].total());
  }
  for (int i : {2, 3}) {
    if (outs[i].depth() != CV_32F) return {};
    raw.values.insert(raw.values.end(), outs[i].ptr<float>(), outs[i].ptr<float>() + outs[i].total());
  }
  if (raw.logits.size() != kBlazeAnchors || raw.values.size() != kBlazeAnchors * kBlazeValues) return {};

  // Back from the square to the picture.
  const double fx = static_cast<double>(side) / picture.cols, fy = static_cast<double>(side) / picture.rows;
  std::vector<FaceFound> faces = decode_blaze(raw, kBlazeMinScore);
  for (auto& f : faces) {
    // Boxes that reach past the picture are cut to it.
    const double x0 = std::max(0.0, f.box.x * fx), y0 = std::max(0.0, f.box.y * fy);
    const double x1 = std::min(1.0, (f.box.x + f.box.w) * fx), y1 = std::min(1.0, (f.box.y + f.box.h) * fy);
    f.box = {x0, y0, std::max(0.0, x1 - x0), std::max(0.0, y1 - y0)};
    for (auto& p : f.keypoints) p = {p.x * fx, p.y * fy};
  }
  return faces;
}

}  // namespace zq
