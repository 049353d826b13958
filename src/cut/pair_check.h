#pragma once
// The language model's check of doubtful pairs of keeps: is one line wholly contained in
// the other, and which one goes.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "cut/model_reply.h"

namespace snipora::cut {

struct KeepLine {
  std::string text;
  double start = 0;
};

struct KeepPair {
  std::size_t a = 0;  // position of the earlier line
  std::size_t b = 0;  // position of the later line
  double similarity = 0;
  double containment = 0;
  double gap = 0;  // seconds from the end of a to the start of b
};

// (a, b) -> "a", "b" or "keep both".
using PairVerdicts = std::map<std::pair<std::size_t, std::size_t>, std::string>;

extern const char* const kPairCheckInstruction;

// "1:15" for 75.2 s.
std::string clock_text(double seconds);

// Batches of 25 pairs, one request each, one after another; never fails.
PairVerdicts check_repeat_pairs(const ModelAsk& ask, const std::string& language, const std::vector<KeepLine>& lines,
                                const std::vector<KeepPair>& pairs);

}  // namespace snipora::cut
