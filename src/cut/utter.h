#pragma once
// Lines (utterances) of a recording and the re-takes hidden inside them.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "cut/options.h"
#include "cut/words.h"

namespace snipora::cut {

struct Utterance {
  std::vector<TranscriptWord> words;  // the line's own copy, in time order, never empty
  std::string text;
  std::size_t i = 0;  // position in the utterance list
  double start = 0, end = 0, dur = 0;
  std::size_t nwords = 0;
  double conf = 0, minconf = 0, hesitation = 0, rate = 0;
  bool fromSplit = false;
};

struct RetakeSplit {
  std::string kind;  // "top" or "echo"
  std::string before, after;
  double at = 0, gap = 0, score = 0;
};

struct UtteranceGrouping {
  std::vector<Utterance> utterances;
  std::vector<RetakeSplit> splits;
};

// Only ever called with at least one word; i is 0 and fromSplit false.
Utterance build_utterance(std::vector<TranscriptWord> words);
UtteranceGrouping group_utterances(const std::vector<TranscriptWord>& words, const CutOptions& options);

// 0 when either list is empty; 1 when the joined texts are equal; else their sequence ratio.
double word_list_similarity(const std::vector<std::string>& a, const std::vector<std::string>& b);
double char_sequence_ratio(const std::vector<char32_t>& a, const std::vector<char32_t>& b);


}  // namespace snipora::cut
