/*
 * Makes the files and texts that tests feed to the programs, and finds the installed models and
 * photos. Pictures pass through encode as bytes in a string, which write_bytes stores or b64 turns
 * into text for a JSON line. encode, write_bytes and write_heic throw on failure, while a missing
 * model or photo gives an empty string so that the caller can skip.
 */
#include "fixtures.h"

#include <atomic>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

#include <unistd.h>

#include <libheif/heif.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "common/protocol.h"

namespace zqtest {

TempDir::TempDir() {
  // The process id keeps parallel test programs apart, the counter keeps the folders of one
  // process apart.
  static std::atomic<int> counter{0};
  path = (std::filesystem::temp_directory_path() /
          ("zq-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++)))
             .string();
  // A killed process may have left a folder behind under a process id that is now in use again.
  std::filesystem::remove_all(path);
  std::filesystem::create_directories(path);
}

TempDir::~TempDir() {
  // With an error code, remove_all reports a failure without throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
}

std::string encode(const cv::Mat& picture, const std::string& ext) {
  std::vector<uchar> buf;
  if (!cv::imencode(ext, picture, buf)) throw std::runtime_error("encode " + ext);
  return std::string(buf.begin(), buf.end());
}

std::string b64(const std::string& bytes) {
  return zq::base64_encode(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

void write_bytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  if (!out) throw std::runtime_error("write " + path);
}

std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

int sh(const std::string& command) {
  const int rc = std::system(command.c_str());
  return rc;
}

std::string model_dir() {
  const std::string dir = std::string(ZQ_BIN_DIR) + "/models";
  // One missing file is enough for an empty result, so a half-finished set-up counts as none.
  for (const char* f : {"face_detector_blaze.onnx", "face_print.onnx", "subject_selfie.onnx", "objects.onnx"})
    if (!std::filesystem::is_regular_file(dir + "/" + f)) return "";
  return dir;
}

std::string package_picture(const std::string& name) {
  const std::string path = std::string(ZQ_MODEL_PACKAGES) + "/@vladmandic/face-api/demo/" + name;
  return std::filesystem::is_regular_file(path) ? path : "";
}

void write_heic(const std::string& path, const cv::Mat& picture) {
  cv::Mat rgb;
  // OpenCV keeps pixels as BGR, while the image below is declared RGB.
  cv::cvtColor(picture, rgb, cv::COLOR_BGR2RGB);
  heif_context* ctx = heif_context_alloc();
  heif_image* image = nullptr;
  if (heif_image_create(rgb.cols, rgb.rows, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image).code)
    throw std::runtime_error("heif image");
  heif_image_add_plane(image, heif_channel_interleaved, rgb.cols, rgb.rows, 8);
  int stride = 0;
  uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
  // libheif may pad its rows, so stride can exceed cols * 3 and a single copy of the whole block
  // would shear the picture.
  for (int y = 0; y < rgb.rows; ++y) std::memcpy(plane + y * stride, rgb.ptr(y), rgb.cols * 3);
  heif_encoder* encoder = nullptr;
  if (heif_context_get_encoder_for_format(ctx, heif_compression_HEVC, &encoder).code)
    throw std::runtime_error("no HEVC encoder");
  heif_encoder_set_lossy_quality(encoder, 80);
  if (heif_context_encode_image(ctx, image, encoder, nullptr, nullptr).code)
    throw std::runtime_error("heif encode");
  heif_encoder_release(encoder);
  heif_image_release(image);
  const bool ok = heif_context_write_to_file(ctx, path.c_str()).code == heif_error_Ok;
  heif_context_free(ctx);
  if (!ok) throw std::runtime_error("heif write " + path);
}

}  // namespace zqtest
