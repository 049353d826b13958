#pragma once
// Cuts inside one line: stutters, filler words, squeezed pauses, and the line's edges on the
// speech, leaving the stretches of the line that stay.
#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "cut/options.h"
#include "cut/speech.h"
#include "cut/utter.h"

namespace snipora::cut {

// One removal inside a line ("filler", "pause", or empty for a stutter).
struct PlanItem {
  std::string text;
  std::string kind;
  double start = 0, end = 0;
  double was = 0;  // pauses: the length before squeezing
  double score = 0, gap = 0;
  std::size_t words = 0;
  std::size_t utt = 0;
};

using Stretch = std::pair<double, double>;

struct LineCuts {
  std::vector<PlanItem> items;   // stutter items, then filler items
  std::vector<PlanItem> pauses;  // squeezed pauses
  std::vector<Stretch> keep;     // what remains of the line, rounded to 3 decimals
  bool all_fillers = false;
};

// The w texts of words[from..to) joined with one space, trimmed.
std::string word_span_text(const std::vector<TranscriptWord>& words, std::size_t from, std::size_t to);
bool has_lost_word(const std::vector<std::string>& normalised, std::size_t first, std::size_t last,
                   const std::vector<std::string>& kept);
// Stutter items in the order of their first cut word; utt is left for the caller.
std::vector<PlanItem> stutter_cuts(const std::vector<TranscriptWord>& words, const std::vector<std::string>& normalised,
                                   const SpeechLevels* levels, double stutterSim, std::uint64_t stutterMinWords);

// The 17 built-in fillers plus every non-empty extra word.
std::set<std::string> filler_word_set(const std::vector<std::string>& extra);
bool all_fillers(const std::vector<TranscriptWord>& words, const std::vector<std::string>& extra);
std::vector<PlanItem> filler_cuts(const std::vector<TranscriptWord>& words, const SpeechLevels& levels,
                                  const std::vector<std::string>& extra, double squeezeTo);

// What the edges and the squeeze need besides the options.
struct TrimShape {
  double lead = 0.1;        // 2 x max(leadIn, 0.02)
  double tail = 0.12;       // max(tailOut, 0.05)
  double head_share = 0.5;  // share of a squeezed pause kept after the speech before it
};
TrimShape trim_shape(const CutOptions& options);

std::vector<PlanItem> squeeze_pauses(double start, double end, const SpeechLevels& levels, const CutOptions& options,
                                     const TrimShape& shape);

// levels: null when the plan runs without them. noise floor is filled on first use.
LineCuts line_cuts(const Utterance& u, const CutOptions& options, SpeechLevels* levels);

// The frame index of a time: nearest (ties to even), clamped to 0..m-1; 0 without frames.
std::size_t frame_index(const SpeechLevels& levels, double t);

}  // namespace snipora::cut
