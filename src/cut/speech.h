#pragma once
// Where the speech actually is: 20 ms frame levels, the stretches of speech found in them,
// and the re-timing of transcript words onto those stretches. The cut plan reads the same
// record to snap its edges to speech and to find the noise floor.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include <nlohmann/json.hpp>

#include "cut/words.h"

namespace snipora::cut {

// One stretch of speech in seconds; start < end.
struct SpeechSpan {
  double start = 0;
  double end = 0;
};

// The speech timing of one recording (also called the speech map).
struct SpeechLevels {
  std::vector<double> levels;      // dB per 20 ms frame
  std::vector<SpeechSpan> spans;   // in time order, not overlapping
  std::vector<double> starts;      // spans' starts, for searching by time
  std::vector<double> ends;        // spans' ends
  double hop = 0.02;               // frame length in seconds
  double threshold_db = 0;         // the threshold the spans were found with
  double duration = 0;             // frames x hop
  std::optional<double> noise_floor;  // filled by the first noise_floor_db
};
using SpeechMap = SpeechLevels;

inline constexpr std::size_t kFrameSamples = 320;  // 20 ms at 16 kHz

// Single-precision pairwise sum (blocks of eight, split above 128 values).
float pairwise_sum(std::span<const float> values);

// One level in dB per whole 320-sample frame; empty under 320 samples. Silence is -120.
std::vector<double> frame_levels_db(std::span<const std::int16_t> samples);

// The level that parts speech from background in this recording; -45 with too few
// usable (> -119 dB) frames.
double speech_threshold_db(const std::vector<double>& levels);

// A level taken to whole dB between -255 and 0 (ties to even), as spans are found in.
double quantise_level_db(double level);

// The stretches of speech: runs at or above the threshold, widened over frames within
// 8 dB of it, merged across gaps under 3 frames, kept when at least 3 frames long.
SpeechLevels find_speech_spans(std::vector<double> levels, double threshold_db);

// The whole measuring sequence both callers run: levels, threshold rounded to two
// decimals, levels quantised, spans found.
SpeechLevels measure_speech(std::span<const std::int16_t> samples);

// True when a transcript's word times are to be treated as measured, false when spread.
bool timing_source(const nlohmann::json& transcript);

// The words re-timed onto the speech spans, run of same-seg words by run; same length
// and order as the input. Without spans the words come back unchanged.
std::vector<TranscriptWord> align_words_to_speech(const std::vector<TranscriptWord>& words,
                                                  const SpeechLevels& map, bool measured);

enum class SpeechSide { start, end };

// Moves a cut edge onto the nearest fitting span edge within the tolerance; t otherwise.
// A start inside speech goes back to where it began, a start in silence forward to the next
// speech; an end inside speech forward to its end, an end in silence back to the last speech.
double snap_to_speech(const SpeechLevels& levels, double t, double tolerance, SpeechSide side);

// The recording's noise floor (10th percentile of the levels, -60 without levels),
// computed once and kept in the record.
double noise_floor_db(SpeechLevels& levels);

}  // namespace snipora::cut
