#pragma once
// The 64-bit FNV-1a hash that names cache files (transcripts, model replies, thumbnails).
#include <cstdint>
#include <string>
#include <string_view>

namespace snipora {

std::uint64_t fnv1a64(std::string_view bytes);

// 16 lower-case hexadecimal digits, zero-padded.
std::string hex16(std::uint64_t value);

}  // namespace snipora
