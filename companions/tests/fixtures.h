// Fixtures made at test time: pictures, tagged photos, videos, stand-in models.
#pragma once

#include <string>
#include <vector>

#include <opencv2/core.hpp>

namespace zqtest {

// A fresh folder under the system temp folder, removed at destruction.
struct TempDir {
  TempDir();
  ~TempDir();
  std::string path;
  std::string operator/(const std::string& name) const { return path + "/" + name; }
};

std::string encode(const cv::Mat& picture, const std::string& ext = ".png");
std::string b64(const std::string& bytes);
void write_bytes(const std::string& path, const std::string& bytes);
std::string read_bytes(const std::string& path);
// Runs a command line through the shell; returns its exit status.
int sh(const std::string& command);
// The stand-in ONNX models of tests/make_models.py, made once a run into a
// folder that the companions are pointed at with ZQ_MODEL_DIR.
const std::string& model_dir();
// The objdetect face detector stand-in (for 320x240 pictures) and the recogniser.
const std::string& detector_model_dir();
// Writes `picture` as a HEIC file through libheif's HEVC encoder.
void write_heic(const std::string& path, const cv::Mat& picture);

}  // namespace zqtest
