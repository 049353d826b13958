#pragma once
// TEMPORARY stand-in for the speech levels record and its two plan-side operations, until
// src/cut/speech.h lands on main. Replace every include of this header with "cut/speech.h"
// and delete this file then. Everything lives in its own namespace so a clash with the real
// record shows up at compile time, not as two definitions at link time.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace snipora::cut::speech_stub {

struct SpeechLevels {
  std::vector<double> levels;                     // dB per 20 ms frame
  std::vector<std::pair<double, double>> spans;   // speech spans, seconds, in time order
  std::vector<double> starts, ends;               // the spans' starts and ends
  double hop = 0.02;
  double threshold = -45.0;                       // dB
  double duration = 0;                            // frames x hop
  std::optional<double> noise_floor;              // filled by noise_floor_db
};

enum class SnapSide { Start, End };

inline double snap_to_speech(const SpeechLevels& lv, double t, double tolerance, SnapSide side) {
  if (lv.spans.empty()) return t;
  const std::size_t k =
      static_cast<std::size_t>(std::upper_bound(lv.starts.begin(), lv.starts.end(), t) - lv.starts.begin());
  if (side == SnapSide::Start) {
    if (k > 0 && t <= lv.ends[k - 1]) return lv.starts[k - 1] >= t - tolerance ? lv.starts[k - 1] : t;
    if (k < lv.starts.size() && lv.starts[k] <= t + tolerance) return lv.starts[k];
    return t;
  }
  if (k == 0) return t;
  if (t <= lv.ends[k - 1]) return lv.ends[k - 1] <= t + tolerance ? lv.ends[k - 1] : t;
  return lv.ends[k - 1] >= t - tolerance ? lv.ends[k - 1] : t;
}

inline double noise_floor_db(SpeechLevels& lv) {
  if (lv.noise_floor) return *lv.noise_floor;
  if (lv.levels.empty()) {
    lv.noise_floor = -60.0;
    return -60.0;
  }
  std::vector<double> sorted = lv.levels;
  std::sort(sorted.begin(), sorted.end());
  const std::size_t m = sorted.size();
  const std::size_t idx = std::min(m - 1, static_cast<std::size_t>(std::floor(static_cast<double>(m) * 0.1)));
  lv.noise_floor = sorted[idx];
  return sorted[idx];
}

}  // namespace snipora::cut::speech_stub

namespace snipora::cut {
using speech_stub::noise_floor_db;
using speech_stub::snap_to_speech;
using speech_stub::SnapSide;
using speech_stub::SpeechLevels;
}  // namespace snipora::cut
