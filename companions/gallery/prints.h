// Face prints from the converted face recognition net ("face_print.onnx").
#pragma once

#include <optional>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/dnn.hpp>

#include "gallery/look.h"

namespace zq {

// The net reads 150 x 150 RGB faces as (pixel - mean) / 255 and answers 128
// values that are compared by Euclidean distance.
constexpr int kPrintSide = 150;
constexpr const char* kPrintKind = "rn";

// Where the eyes, the nose tip and the mouth centre sit in the net's input
// when a face is aligned the way its training faces were.
constexpr double kAlignedPoints[4][2] = {{47.55, 46.60}, {100.48, 46.60}, {74.01, 76.56}, {74.01, 105.42}};

// The similarity transform (rotation, uniform scale, shift) that best maps
// `from` onto `to` in the least-squares sense; nothing when `from` has no spread.
std::optional<cv::Matx23d> similarity(const std::vector<cv::Point2d>& from, const std::vector<cv::Point2d>& to);

// The net's input for one face: turned and scaled by its key points when it
// has them, else the crop stretched.
cv::Mat print_input(const cv::Mat& picture, const cv::Rect& crop, const FaceFound& face);

std::optional<std::vector<float>> face_print_of(cv::dnn::Net& net, const cv::Mat& input);

}  // namespace zq
