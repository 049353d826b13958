#pragma once
// Voice cleaning of one sound cache into a new mono cache of the same length.
#include <cstdint>
#include <filesystem>

#include "shell/call.h"
#include "voice/denoisers.h"
#include "voice/sound_io.h"

namespace snipora::voice {

// Recordings longer than this (20 minutes at 48 kHz) skip the enhancer.
constexpr std::uint64_t kLongModeFrames = 57'600'000;
inline bool is_long_recording(std::uint64_t length) { return length > kLongModeFrames; }

// `voice-progress` with the fraction (null when it is not finite).
void emit_voice_progress(const AppHandle& app, double fraction);

// The three stages and the clean-up. Channels above 2 are refused. `budget` caps the
// first stage's threads (0: the processors online, at most 8). On failure nothing of
// the run stays on disk: neither its temporary files nor a partial output.
Status clean_voice(const std::filesystem::path& input, std::uint64_t channels, const std::filesystem::path& output,
                   bool long_mode, const Progress& progress, float strength,
                   const DenoiserMakers& makers = library_denoisers(), unsigned budget = 0);

}  // namespace snipora::voice
