#pragma once
// The gallery's folder walk: the user's own pictures and videos with size and time.
#include <filesystem>
#include <string>

#include "common/result.h"
#include "shell/call.h"

namespace snipora::gallery {

struct ScanLimits {
  int max_depth = 14;
  std::size_t max_rows = 200000;
};

// Appends [path, size, mtime in ms] rows in walk order.
void scan_folder(const std::filesystem::path& folder, int depth, json& rows, const ScanLimits& limits = {});

// "That folder can't be opened." when dir is not a readable folder.
Result<json> scan_gallery(const std::string& dir, const ScanLimits& limits = {});

}  // namespace snipora::gallery
