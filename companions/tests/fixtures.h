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
// The picture models that set-up converted, in the programs' own model
// folder; "" when set-up has not made them (tests that need them skip).
std::string model_dir();
// A picture of the packages that carry the models (their demo photos of
// people), or "" when they are not installed.
std::string package_picture(const std::string& name);
#define ZQ_NEED_MODELS() \
  if (zqtest::model_dir().empty()) GTEST_SKIP() << "picture models missing: run scripts/setup"
// Writes `picture` as a HEIC file through libheif's HEVC encoder.
void write_heic(const std::string& path, const cv::Mat& picture);

}  // namespace zqtest
