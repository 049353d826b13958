#pragma once
// Lines that sound the same: short-time sound features of every line and the pairs of
// lines worth checking as takes of one another.
#include <cstdint>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cut/utterance_view.h"

namespace snipora::cut {

struct AcousticSettings {
  bool opt_acoustic = true;
  double repeat_window = 120.0;
  double acoustic_min = 0.55;
  double percentile = 90.0;
  double words_threshold = 0.35;
};

// Per line: none (too little sound) or frames of 12 unit-length coefficients.
struct SoundFeatures {
  std::vector<std::optional<std::vector<std::array<float, 12>>>> lines;
  double frame_rate = 50.0;
};

struct CandidatePair {
  std::string by;  // "both", "sound" or "words"
  std::uint64_t i = 0;
  std::uint64_t j = 0;
  double audio = 0;
  double text = 0;
  double gap = 0;
  double ratio = 0;
  double _s = 0;  // the larger unrounded score
  bool mutual = false;
};

struct CandidatePairs {
  std::vector<CandidatePair> pairs;
  std::size_t by_sound = 0;  // how many were found by sound alone
};

using TextSimilarity = std::function<double(const std::string&, const std::string&)>;

// Mel cepstra at 50 frames a second over 16 kHz samples, cut to each line's first 6 s.
SoundFeatures sound_features(const std::vector<std::int16_t>& samples, const std::vector<UtteranceView>& lines);

// How well a stretch of two lines' sound lines up, 0..1.
double match_sound(const std::optional<std::vector<std::array<float, 12>>>& a,
                   const std::optional<std::vector<std::array<float, 12>>>& b, double frame_rate);

// Never fails. `threads` (0: the processors available) sets how the scoring is spread.
CandidatePairs find_candidate_pairs(const std::vector<std::int16_t>& samples, const std::vector<UtteranceView>& lines,
                                    const AcousticSettings& settings, const TextSimilarity& similarity,
                                    unsigned threads = 0);

// The 42 FFT bins of the mel filter bank's corner points.
std::vector<int> mel_bins();

// The sound threshold: acoustic_min, raised to the scores' percentile value.
double sound_threshold(std::vector<double> scores, double acoustic_min, double percentile);

// "3 pairs worth checking, 2 of them found by sound alone"
std::string candidate_pairs_text(const CandidatePairs& found);

}  // namespace snipora::cut
