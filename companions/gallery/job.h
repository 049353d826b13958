// One zq-gallery line in, at most one reply out.
#pragma once

#include <optional>
#include <string>

#include "common/protocol.h"
#include "gallery/look.h"

namespace zq {

// Lower-cased extension of the last path component ("" when none).
std::string extension_of(const std::string& path);
bool is_video_path(const std::string& path);

// Nothing for a line that is neither a frame job nor a file job.
std::optional<json> answer_gallery_line(Analysers& a, const std::string& line);

}  // namespace zq
