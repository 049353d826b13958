#pragma once
// Timed words of a transcript, their JSON form, and the transcript built from speech replies.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/result.h"
#include "shell/call.h"

namespace snipora::cut {

struct TranscriptWord {
  std::string w;  // the word; the speech reading writes one leading space before it
  double s = 0;   // start, seconds
  double e = 0;   // end, seconds
  // Probability 0..1. Reading always sets it (0 when the JSON has none); a word made in
  // code without one counts as 0 wherever a number is needed.
  std::optional<double> p;
  std::optional<std::int64_t> seg;  // index of the speech piece whose reply gave the word

  double prob() const { return p.value_or(0.0); }
};

// One piece of a recording sent to the speech service.
struct SpeechChunk {
  std::vector<std::pair<double, double>> spans;  // speech ranges [start, end], seconds, in time order
  double start = 0;                              // the first range's start
  double end = 0;                                // the last range's end
};

// x written with n decimals (correctly rounded, ties to even) and read back; x itself when
// that fails or x is not finite.
double round_decimals(double x, int n);
// Neumaier's compensated sum; 0 for an empty list.
double compensated_sum(const std::vector<double>& values);

// Puts key -> string (replacing an earlier value).
void write_text_field(json& object, const std::string& key, const std::string& value);
// Puts key -> number, or null when not finite.
void write_number_field(json& object, const std::string& key, double value);

// [{e, p, s, seg, w}, ...]; seg null when absent, numbers null when not finite.
json write_words_json(const std::vector<TranscriptWord>& words);
// Objects {w, s, e, p?, seg?} or lists [w, s, e, p?, seg?]; the JSON reader's text on the first bad one.
Result<std::vector<TranscriptWord>> read_transcript_words(const json& words);

inline constexpr const char* kNotReadText = " [not-read]";

// The transcript object of one transcription from its pieces and their replies.
Result<json> read_speech_reply(const std::vector<SpeechChunk>& pieces,
                               const std::vector<std::optional<json>>& replies,
                               const std::vector<std::size_t>& unread,
                               const std::map<std::size_t, std::string>& errors, double duration,
                               const std::string& model, const std::string& language);

}  // namespace snipora::cut
