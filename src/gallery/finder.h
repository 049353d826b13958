#pragma once
// The two long-lived companion children: the face finder (zq-gallery) and the subject
// finder (zq-mask), one request line at a time each.
#include <chrono>
#include <optional>
#include <string>

#include "common/result.h"
#include "shell/call.h"

namespace snipora::gallery {

Result<json> find_faces(const std::string& b64);
Result<json> find_subject(const std::string& b64, std::optional<std::uint32_t> max);

// The mask size actually asked for: 64..1024, 320 without a value.
std::uint32_t mask_side(std::optional<std::uint32_t> max);

// How long one exchange may take before the child is killed (30 s; tests shorten it).
void set_finder_time_limit(std::chrono::milliseconds limit);

}  // namespace snipora::gallery
