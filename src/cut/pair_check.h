#pragma once
// The language model's check of doubtful pairs of keeps: is one line wholly contained in
// the other, and which one goes.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "cut/model_reply.h"
#include "cut/repeats.h"

namespace snipora::cut {

extern const char* const kPairCheckInstruction;

// "1:15" for 75.2 s.
std::string clock_text(double seconds);

// Batches of 25 pairs, one request each, one after another; never fails.
PairVerdicts check_repeat_pairs(const ModelAsk& ask, const std::string& language, const std::vector<KeepSpan>& lines,
                                const std::vector<KeepPair>& pairs);

}  // namespace snipora::cut
