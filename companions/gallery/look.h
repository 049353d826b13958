// What is in a picture: content labels, faces, their scores and face prints.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <opencv2/core.hpp>

#include "common/protocol.h"

namespace zq {

// Normalised to the picture (0..1), origin at the top-left corner.
struct Box {
  double x = 0, y = 0, w = 0, h = 0;
};

struct Point {
  double x = 0, y = 0;
};

// Regions as point lists normalised to the face box.
struct Landmarks {
  std::optional<std::vector<Point>> left_eye, right_eye, outer_lips;
};

struct FaceFound {
  Box box;
  double confidence = 1.0;
  std::optional<Landmarks> landmarks;
  // A detector without eye or lip contours may give its own scores (0..1);
  // they are used only where the contours are missing.
  std::optional<double> eyes, smile;
  // Key points normalised to the picture, when the detector gives them:
  // right eye, left eye, nose tip, mouth centre (then the ears).
  std::vector<Point> keypoints;
};

using Labels = std::vector<std::pair<std::string, double>>;

// The detectors behind the analysis. An empty function or an empty answer
// means the request failed; its keys are then left out.
struct Analysers {
  std::function<std::optional<std::vector<FaceFound>>(const cv::Mat&)> frame_faces;
  std::function<std::optional<std::vector<FaceFound>>(const cv::Mat&)> landmark_faces;
  // Capture quality of each given face, in the same order.
  std::function<std::optional<std::vector<std::optional<double>>>(
      const cv::Mat&, const std::vector<FaceFound>&)>
      quality;
  // Labels in the classifier's own order (most confident first).
  std::function<std::optional<Labels>(const cv::Mat&)> classify;
  // Feature print of a face: `crop` is the box grown by a fifth and cut to
  // the picture (stretched to the recogniser's input unless the face's key
  // points align it).
  std::function<std::optional<std::vector<float>>(const cv::Mat& picture, const cv::Rect& crop,
                                                  const FaceFound& face)>
      feature_print;
  std::string print_kind = "vn";
};

constexpr std::size_t kMaxFaces = 12;
constexpr std::size_t kMaxLabels = 12;
constexpr double kMinLabelConfidence = 0.25;
constexpr double kMinFaceArea = 0.0009;
constexpr double kMinFrameConfidence = 0.5;
constexpr int kMinPrintSide = 24;

// (max x - min x, max y - min y); (0, 0) for no points.
Point spread(const std::vector<Point>& points);
// A score written as 1 when it is 1 or more, else rounded max(v, 0).
double unit_score(double v);
std::optional<double> eyes_score(const Landmarks& lm);
std::optional<double> smile_score(const Landmarks& lm);

// Pixel rectangle of a face print: the box grown by a fifth on every side,
// cut to the picture and widened to whole pixels; nothing under 24 pixels.
std::optional<cv::Rect> print_crop(int width, int height, const Box& box);
// round(v / m * 127) clamped to -127..127, base64; nothing when m <= 0.
std::optional<std::string> quantise_print(const std::vector<float>& values);

// {"x","y","w","h"} of the first 12 faces whose confidence is at least 0.5;
// nothing when the request failed.
std::optional<json> frame_face_boxes(Analysers& a, const cv::Mat& picture);

// Adds "labels" (want bit 2) and/or "faces" (want bit 4) to the reply.
void look(Analysers& a, const cv::Mat& picture, std::int64_t want, json& reply);

}  // namespace zq
