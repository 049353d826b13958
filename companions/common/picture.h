// Picture decoding shared by the companions: bytes in, 8-bit BGR out.
#pragma once

#include <optional>

#include <opencv2/core.hpp>

#include "common/protocol.h"

namespace zq {

// Largest picture either program will decode, in pixels; a header that claims
// more is treated as unreadable rather than allocating gigabytes.
constexpr long long kMaxPixels = 100'000'000;

// Call once at start, before any decoding.
void init_decoders();

struct DecodeOptions {
  // JPEG only: decode at 1/2, 1/4 or 1/8 of the stored size (1 = full).
  int reduce = 1;
  // HEIF keeps its rotation and mirror boxes unapplied unless asked.
  bool heif_transforms = false;
};

bool looks_like_heif(const Bytes& data);
bool looks_like_gif(const Bytes& data);
bool looks_like_jpeg(const Bytes& data);

// The first picture of the data in its stored pixel orientation (EXIF
// orientation is not applied), or nothing when it cannot be read.
std::optional<cv::Mat> decode_picture(const Bytes& data, const DecodeOptions& options = {});

// Applies an EXIF orientation value (1..8) by hand; other values are no-ops.
cv::Mat apply_orientation(const cv::Mat& picture, long orientation);

std::optional<Bytes> read_file(const std::string& path);

}  // namespace zq
