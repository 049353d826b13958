#pragma once
// Spoken sentences made at test time: espeak-ng speaks each one, sox trims its edges,
// resamples it to 48 kHz and joins them with known pauses into a float sound cache.
// Header-only: shared by the transcription tests and the benchmark.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/process.h"

namespace snipora::testing {

struct SpokenSentence {
  std::vector<std::string> words;
  double start = 0;  // seconds in the joined sound
  double end = 0;
};

struct SpokenSound {
  std::vector<SpokenSentence> sentences;
  std::size_t frames = 0;  // 48 kHz frames
  double seconds() const { return static_cast<double>(frames) / 48000.0; }
};

inline void run_tool(const std::vector<std::string>& argv) {
  platform::ChildSpec launch;
  launch.argv = argv;
  launch.quiet = true;
  auto child = platform::start_child(launch);
  if (!child.ok()) throw std::runtime_error(child.error());
  if (int rc = platform::wait_child(*child); rc != 0) throw std::runtime_error(argv[0] + " failed with " + std::to_string(rc));
}

inline std::vector<std::string> split_words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// Speaks `texts` with `pauses[i]` seconds of silence before sentence i and `tail` after the
// last, and writes the 48 kHz mono float cache to `cache`. Works in `scratch`.
inline SpokenSound make_spoken_cache(const std::filesystem::path& scratch, const std::vector<std::string>& texts,
                                     const std::vector<double>& pauses, double tail,
                                     const std::filesystem::path& cache) {
  namespace fs = std::filesystem;
  fs::create_directories(scratch);
  SpokenSound out;
  std::vector<std::string> join = {"sox"};
  for (std::size_t i = 0; i < texts.size(); ++i) {
    auto raw = scratch / ("said" + std::to_string(i) + ".wav");
    auto trimmed = scratch / ("sentence" + std::to_string(i) + ".f32");
    run_tool({"espeak-ng", "-s", "160", "-w", raw.string(), texts[i]});
    // Edges trimmed where the voice starts and stops, then 48 kHz floats.
    run_tool({"sox", raw.string(), "-r", "48000", "-c", "1", "-b", "32", "-e", "floating-point", "-t", "raw",
              trimmed.string(), "silence", "1", "0.01", "1%", "reverse", "silence", "1", "0.01", "1%", "reverse"});
    auto frames = static_cast<std::size_t>(fs::file_size(trimmed) / 4);
    auto pause = static_cast<std::size_t>(pauses[i] * 48000);
    auto after = i + 1 == texts.size() ? static_cast<std::size_t>(tail * 48000) : 0;
    SpokenSentence s;
    s.words = split_words(texts[i]);
    s.start = static_cast<double>(out.frames + pause) / 48000.0;
    s.end = static_cast<double>(out.frames + pause + frames) / 48000.0;
    out.sentences.push_back(s);
    out.frames += pause + frames + after;
    // Each part padded with its pause before (and the tail after the last), all joined by sox.
    join.insert(join.end(), {"|sox -t raw -r 48000 -c 1 -b 32 -e floating-point " + trimmed.string() +
                                 " -p pad " + std::to_string(pause) + "s " + std::to_string(after) + "s"});
  }
  fs::create_directories(cache.parent_path());
  join.insert(join.end(), {"-r", "48000", "-c", "1", "-b", "32", "-e", "floating-point", "-t", "raw", cache.string()});
  run_tool(join);
  if (fs::file_size(cache) != out.frames * 4)
    throw std::runtime_error("joined sound has " + std::to_string(fs::file_size(cache) / 4) + " frames, not " +
                             std::to_string(out.frames));
  return out;
}

// What a speech service would answer for a piece starting at t0 and `length` long: the
// words of the sentences it holds, spread over each sentence by their letters, timed from
// the piece's start; `drift` stretches the times as a service's guesses do.
inline nlohmann::json heard_words(const SpokenSound& sound, double t0, double length, double drift = 1.0) {
  nlohmann::json words = nlohmann::json::array();
  std::string text;
  for (const auto& s : sound.sentences) {
    if (s.end <= t0 || s.start >= t0 + length) continue;
    double chars = 0;
    for (const auto& w : s.words) chars += w.size() + 1;
    double at = 0;
    for (const auto& w : s.words) {
      double a = s.start + (s.end - s.start) * at / chars;
      at += w.size() + 1;
      double b = s.start + (s.end - s.start) * (at - 1) / chars;
      words.push_back({{"word", w}, {"start", (a - t0) * drift}, {"end", (b - t0) * drift}});
      text += (text.empty() ? "" : " ") + w;
    }
  }
  return {{"text", text}, {"words", words}};
}

}  // namespace snipora::testing
