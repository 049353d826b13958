// Finding the foreground subject of a picture.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <opencv2/core.hpp>
#include <opencv2/dnn.hpp>
#include <opencv2/objdetect.hpp>

namespace zq {

// The segmentation model ("subject_selfie.onnx", MediaPipe's selfie
// segmentation): one RGB picture 1x3x256x256 scaled to 0..1, stretched to the
// square; its output is 1x1xHxW of person probabilities 0..1.
constexpr const char* kSubjectModelFile = "subject_selfie.onnx";
constexpr int kSegmenterSide = 256;

struct SubjectFinder {
  std::optional<cv::dnn::Net> model;  // the segmentation model, when present
  std::optional<cv::CascadeClassifier> faces;  // seeds the stand-in from a face
};

// Loads the model from `model_path` when the file is there and reads, and the
// face cascade from `cascade_path`. Missing files only mean a weaker finder.
SubjectFinder make_subject_finder(const std::string& model_path, const std::string& cascade_path);

// The subject mask of a BGR picture in its own pixel orientation, one byte a
// pixel (255 = subject) at whatever resolution the finder works at; nothing
// when no subject was found.
std::optional<cv::Mat> find_subject(SubjectFinder& finder, const cv::Mat& picture);

// The two finders on their own, open for tests.
std::optional<cv::Mat> model_subject(cv::dnn::Net& net, const cv::Mat& picture);
std::optional<cv::Mat> standin_subject(const cv::Mat& picture,
                                       cv::CascadeClassifier* faces);

}  // namespace zq
