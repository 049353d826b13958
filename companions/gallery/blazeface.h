// Faces from MediaPipe's BlazeFace ("back camera" model, 256 x 256).
#pragma once

#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/dnn.hpp>

#include "gallery/look.h"

namespace zq {

constexpr int kBlazeSide = 256;
// 16 x 16 cells with 2 anchors, then 8 x 8 cells with 6.
constexpr int kBlazeAnchors = 16 * 16 * 2 + 8 * 8 * 6;
constexpr int kBlazeValues = 16;  // box centre offset, size, six key points
constexpr float kBlazeMinScore = 0.5f;
constexpr float kBlazeTileMinScore = 0.7f;
constexpr float kBlazeOverlap = 0.3f;

// Raw outputs in anchor order: one logit and 16 values an anchor, in pixels
// of the 256-pixel input.
struct BlazeRaw {
  std::vector<float> logits;
  std::vector<float> values;
};

// The candidates of one run in the model's square input (normalised to it):
// each anchor's offsets decoded, scores through a sigmoid, those under
// `min_score` left out.
std::vector<FaceFound> decode_blaze(const BlazeRaw& raw, float min_score);

// Overlapping candidates (intersection over union above 0.3) merged into
// their score-weighted mean with the best one's score, best first.
std::vector<FaceFound> merge_faces(std::vector<FaceFound> candidates);

// Faces of a BGR picture, normalised to the picture; the picture is fitted
// into the square input from its top-left corner. With `tiles`, a picture of
// 512 pixels or more is also read in four overlapping quarters.
std::vector<FaceFound> blaze_faces(cv::dnn::Net& net, const cv::Mat& picture, bool tiles);

}  // namespace zq
