#pragma once
// Small hand-made transcripts and level tracks for the cut planning tests.
#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cut/speech.h"
#include "cut/utter.h"
#include "cut/words.h"

namespace snipora::cut::fixtures {

struct W {
  const char* text;
  double s, e;
  double p = 0.9;
  std::optional<std::int64_t> seg = 0;
};

// Words as the speech reading writes them: one leading space each.
inline std::vector<TranscriptWord> words(std::initializer_list<W> list) {
  std::vector<TranscriptWord> out;
  for (const auto& w : list) out.push_back({std::string(" ") + w.text, w.s, w.e, w.p, w.seg});
  return out;
}

// Words spread evenly: each `dur` long, `pause` apart, from `start`.
inline std::vector<TranscriptWord> spoken(const std::string& text, double start, double dur = 0.3,
                                          double pause = 0.05, double p = 0.9) {
  std::vector<TranscriptWord> out;
  std::istringstream in(text);
  std::string w;
  double t = start;
  while (in >> w) {
    out.push_back({" " + w, t, t + dur, p, 0});
    t += dur + pause;
  }
  return out;
}

inline Utterance line(const std::vector<TranscriptWord>& w, std::size_t i = 0) {
  Utterance u = build_utterance(w);
  u.i = i;
  return u;
}

// A level track: `speech` intervals at -20 dB over a floor of `floor_db`, 20 ms frames,
// spans found at the threshold -40 dB. `murmur` intervals sit at -42 dB: not speech, and not
// quiet either when deeper silence lies near them.
inline SpeechLevels levels_for(const std::vector<std::pair<double, double>>& speech, double duration,
                               double floor_db = -60.0,
                               const std::vector<std::pair<double, double>>& murmur = {}) {
  SpeechLevels lv;
  lv.hop = 0.02;
  lv.threshold_db = -40.0;
  const std::size_t m = static_cast<std::size_t>(std::llround(duration / lv.hop));
  lv.levels.assign(m, floor_db);
  for (const auto& [a, b] : murmur) {
    std::size_t f0 = static_cast<std::size_t>(std::llround(a / lv.hop));
    std::size_t f1 = static_cast<std::size_t>(std::llround(b / lv.hop));
    for (std::size_t f = f0; f < f1 && f < m; ++f) lv.levels[f] = -42.0;
  }
  for (const auto& [a, b] : speech) {
    std::size_t f0 = static_cast<std::size_t>(std::llround(a / lv.hop));
    std::size_t f1 = static_cast<std::size_t>(std::llround(b / lv.hop));
    for (std::size_t f = f0; f < f1 && f < m; ++f) lv.levels[f] = -20.0;
  }
  lv.duration = static_cast<double>(m) * lv.hop;
  std::size_t f = 0;
  while (f < m) {
    if (lv.levels[f] >= lv.threshold_db) {
      std::size_t g = f;
      while (g < m && lv.levels[g] >= lv.threshold_db) ++g;
      lv.spans.push_back({static_cast<double>(f) * lv.hop, static_cast<double>(g) * lv.hop});
      lv.starts.push_back(static_cast<double>(f) * lv.hop);
      lv.ends.push_back(static_cast<double>(g) * lv.hop);
      f = g;
    } else {
      ++f;
    }
  }
  return lv;
}

}  // namespace snipora::cut::fixtures
