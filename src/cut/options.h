#pragma once
// The cut's and the transcription's tuning values, read from an options object.
#include <cstdint>
#include <string>
#include <vector>

#include "shell/call.h"

namespace snipora::cut {

struct CutOptions {
  // Keyed fields, with their defaults.
  double gap = 0.35;
  double similarity = 0.45;
  std::string strategy = "balanced";
  bool dedupe = true;
  double padIn = 0.15;
  double padOut = 0.20;
  bool optTrim = true;
  double leadIn = 0.05;
  double tailOut = 0.12;
  double squeezeOver = 0.30;
  double squeezeTo = 0.12;
  bool optFillers = true;
  std::vector<std::string> fillerWords;
  bool optStutter = true;
  double stutterSim = 0.86;
  std::uint64_t stutterMinWords = 2;
  bool optRetake = true;
  double retakeSim = 0.72;
  double retakeGap = 0.10;
  bool optAcoustic = true;
  double acousticMin = 0.55;
  double repeatWindow = 120;
  std::string provider = "openai";
  std::string openaiModel = "gpt-transcribe";
  std::string chooser = "llm";
  std::string llmModel = "gpt-6-luna";
  std::string lang = "ml";

  // The caller's number: the frame rate of the keeps.
  double fps = 30.0;

  // Fixed members that no key sets.
  double min_line_dur = 0.35;         // shortest line kept
  double text_group_max_gap = 150.0;  // text grouping: largest gap looked across
  double keep_merge_gap = 0.12;
  double strong_pair = 0.75;
  double stutter_max_pause = 1.0;  // longest pause before a stutter's repeat
  double false_start_max = 1.6;    // longest short false start
  double false_start_window = 8.0;
  double sound_percentile = 90.0;
  double words_threshold = 0.35;     // words threshold of candidate pairs
  double pair_words = 0.5;           // shared words (of the shorter line) that bear out a pair found by sound
  double take_cover = 0.75;          // share of a line's words another must say to count as its take
  double take_cover_alike = 0.6;     // the same, when the two also read alike
  double rejoin_max_pause = 0.7;     // longest pause across which sentence pieces are rejoined
  std::uint64_t text_group_ahead = 14;
  std::uint64_t take_batch = 90;
  bool strong_pairs_widen = true;
  bool rejoin_pieces = true;
};

// Never fails: anything unusable takes its default. Only an object contributes.
CutOptions read_cut_options(const json& options, double number);

// A JSON value as the settings record would turn it into text (numbers in their shortest
// decimal form, arrays joined with ",").
std::string option_text(const json& value);

}  // namespace snipora::cut
