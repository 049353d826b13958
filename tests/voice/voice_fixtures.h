#pragma once
// Fixtures and exact test doubles for the voice-cleaning tests.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "platform/process.h"
#include "support/harness.h"
#include "voice/denoisers.h"
#include "voice/sound_io.h"

namespace snipora::voice::testing {

inline std::string f32_bytes(std::span<const float> samples) {
  std::string s(samples.size() * 4, '\0');
  if (!samples.empty()) std::memcpy(s.data(), samples.data(), s.size());
  return s;
}

inline void write_f32(const std::filesystem::path& p, std::span<const float> samples) {
  snipora::testing::write_file(p, f32_bytes(samples));
}

inline std::vector<float> read_f32(const std::filesystem::path& p) {
  std::string s = snipora::testing::read_file(p);
  std::vector<float> v(s.size() / 4);
  if (!v.empty()) std::memcpy(v.data(), s.data(), v.size() * 4);
  return v;
}

// The input as every pass sees it: high-passed from a zero state.
inline std::vector<float> high_passed(std::span<const float> x) {
  HighPass80 hp;
  std::vector<float> y;
  y.reserve(x.size());
  for (float v : x) y.push_back(hp.step(v));
  return y;
}

// Band-limited noise: a voice-like signal whose correlation is broad enough for a lag search.
inline std::vector<float> low_noise(std::size_t n, unsigned seed, float scale = 0.3f) {
  std::mt19937 rng(seed);
  std::normal_distribution<float> nd(0, 1);
  std::vector<float> v(n);
  float a = 0, b = 0;
  for (auto& s : v) {
    a += 0.05f * (nd(rng) - a);
    b += 0.05f * (a - b);
    s = scale * 4 * b;
  }
  return v;
}

// An enhancer that delays by `delay` samples and scales by `gain`; `hook` sees every frame.
inline SpeechEnhancer delaying_enhancer(int delay, float gain = 1.0f,
                                        std::function<void(std::span<const float>)> hook = {}) {
  auto line = std::make_shared<std::deque<float>>(static_cast<std::size_t>(delay), 0.0f);
  SpeechEnhancer e;
  e.latency = delay;
  e.process = [line, gain, hook](std::span<const float> in, std::span<float> out) {
    if (hook) hook(in);
    for (std::size_t i = 0; i < in.size(); ++i) {
      line->push_back(in[i]);
      out[i] = gain * line->front();
      line->pop_front();
    }
  };
  return e;
}

// A suppressor whose probability for frame k is script(k) and whose output is the input
// times `gain`, delayed by `delay` samples.
inline NoiseSuppressor scripted_suppressor(std::function<float(std::uint64_t)> script, float gain = 0.0f,
                                           int delay = 0) {
  auto frame = std::make_shared<std::uint64_t>(0);
  auto line = std::make_shared<std::deque<float>>(static_cast<std::size_t>(delay), 0.0f);
  NoiseSuppressor s;
  s.process = [=](std::span<const float> in, std::span<float> out) {
    for (std::size_t i = 0; i < in.size(); ++i) {
      line->push_back(in[i]);
      out[i] = gain * line->front();
      line->pop_front();
    }
    return script((*frame)++);
  };
  return s;
}

inline DenoiserMakers doubles(std::function<SpeechEnhancer()> enhancer, std::function<NoiseSuppressor()> suppressor) {
  DenoiserMakers m;
  m.enhancer = std::move(enhancer);
  m.suppressor = std::move(suppressor);
  return m;
}

// Runs a fixture tool and says whether it succeeded.
inline bool run_tool(const std::vector<std::string>& argv) {
  platform::ChildSpec spec;
  spec.argv = argv;
  spec.quiet = true;
  auto child = platform::start_child(spec);
  if (!child) return false;
  return platform::wait_child(*child) == 0;
}

inline bool have_tools() { return platform::program_exists("espeak-ng") && platform::program_exists("sox"); }

// Spoken sentences at 48 kHz, a second of silence before them, breaks between them.
inline std::vector<float> make_speech(const std::filesystem::path& dir) {
  std::filesystem::create_directories(dir);
  const auto ssml = dir / "speech.xml";
  snipora::testing::write_file(
      ssml,
      "<speak>The quick brown fox jumps over the lazy dog. <break time=\"1500ms\"/> We record our voice in a "
      "quiet room today. <break time=\"1500ms\"/> Cleaning the sound makes every word easy to follow. "
      "<break time=\"1500ms\"/> Seven bright lamps hang over the long wooden table. <break time=\"1500ms\"/> "
      "Thank you for listening to this short test.</speak>");
  const auto wav = dir / "speech.wav", raw = dir / "speech.f32";
  if (!run_tool({"espeak-ng", "-m", "-v", "en", "-s", "150", "-w", wav.string(), "-f", ssml.string()})) return {};
  if (!run_tool({"sox", "-R", wav.string(), "-r", "48000", "-b", "32", "-e", "floating-point", "-t", "raw",
                 raw.string(), "pad", "1", "1"}))
    return {};
  return read_f32(raw);
}

inline std::vector<float> make_pink_noise(const std::filesystem::path& dir, double seconds) {
  std::filesystem::create_directories(dir);
  const auto raw = dir / "pink.f32";
  if (!run_tool({"sox", "-R", "-n", "-r", "48000", "-c", "1", "-b", "32", "-e", "floating-point", "-t", "raw",
                 raw.string(), "synth", std::to_string(seconds), "pinknoise"}))
    return {};
  return read_f32(raw);
}

}  // namespace snipora::voice::testing
