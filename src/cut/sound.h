#pragma once
// A sound cache read as the 16 kHz mono 16-bit samples the cut works on.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "common/result.h"

namespace snipora::cut {

// 48 kHz interleaved little-endian f32 frames (channels 0 taken as 1) -> 10 leading zeros,
// then every third frame of a 63-tap low-pass, scaled to 16 bits.
Result<std::vector<std::int16_t>> load_sound_16k(const std::filesystem::path& path, std::uint64_t channels);

}  // namespace snipora::cut
