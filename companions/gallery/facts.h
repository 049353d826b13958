// Facts, renditions and thumbnails of pictures and videos.
#pragma once

#include <optional>
#include <string>

#include <opencv2/core.hpp>

#include "common/protocol.h"

namespace zq {

constexpr int kRenditionSide = 1024;
constexpr int kThumbSide = 384;
constexpr int kThumbQuality = 72;

void init_facts();

// Photo facts into `reply`; the oriented rendition (longest side at most 1024)
// or nothing. Sets "error" "not a picture" when the file is no picture.
std::optional<cv::Mat> photo(const std::string& path, json& reply);

// Video facts into `reply`; the poster frame with the track's rotation
// applied (inside 1024 x 1024) or nothing. Sets "error" "no picture" when the
// file has no loadable video track.
std::optional<cv::Mat> video(const std::string& path, json& reply);

// The location text of the first 0xA9 "xyz" entry inside the first top-level
// "moov" box of an MP4 or QuickTime file.
std::optional<std::string> xyz_location(const std::string& path);

// The picture itself when its longest side is at most `limit`, else a copy
// scaled down with fractions dropped; nothing when a side would be 0.
std::optional<cv::Mat> scaled(const cv::Mat& picture, int limit);

// Writes a JPEG of quality 72, creating missing parent folders.
bool write_jpeg(const cv::Mat& picture, const std::string& path);

}  // namespace zq
