#pragma once
// The final pass: a speech gate with a -12 dB floor, a slow level rider, a make-up gain
// towards -16 dB and a look-ahead limiter at -1 dBFS.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <span>
#include <utility>
#include <vector>

#include "voice/denoisers.h"
#include "voice/sound_io.h"

namespace snipora::voice {

constexpr float kCeiling = 0.8912509f;
constexpr double kFloor = 0.25118864;
constexpr std::size_t kLookAhead = 240;

// R: the 60th percentile of the speech levels (dB), -16 when nothing qualifies.
double speech_reference_level(std::span<const float> levels, std::span<const float> probabilities);
// G: linear gain bringing R to -16 dB, limited to -12 ... +24 dB.
double makeup_gain(double reference_db);
// One byte per frame plus one: open 15 frames before speech, closed 5 frames after it.
std::vector<std::uint8_t> speech_mask(std::span<const float> probabilities);

struct Limiter {
  std::deque<std::pair<std::uint64_t, double>> needed;  // gains rising front to back
  std::deque<float> delay;
  double gain = 1.0;
  std::uint64_t in = 0, out = 0;
  void push(double z, std::vector<float>& output);
  void step(std::vector<float>& output);
};

struct FinalPassJob {
  std::filesystem::path pass1;
  std::filesystem::path output;
  double reference = -16;               // R
  double gain = 1;                      // G
  std::vector<std::uint8_t> mask;       // M
  std::uint64_t length = 0;
  double base = 0;
};

Status final_pass(const FinalPassJob& job, const Progress& progress);

}  // namespace snipora::voice
