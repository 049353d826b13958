#pragma once
// The language model's choice of takes: which utterances re-take one point, which take
// survives, what is dropped outright, and a gloss per utterance.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "cut/acoustic.h"
#include "cut/model_reply.h"
#include "cut/utterance_view.h"

namespace snipora::cut {

struct TakeGroup {
  std::vector<std::uint64_t> takes;  // ascending, at least two
  std::uint64_t keep = 0;
  std::string label;   // at most 80 characters
  std::string reason;  // at most 200 characters
};

struct TakeDrop {
  std::uint64_t i = 0;
  std::optional<std::uint64_t> superseded_by;
  std::string reason;  // at most 120 characters
};

struct TakeChoiceAnswer {
  std::vector<TakeGroup> groups;
  std::vector<TakeDrop> drop;
  std::vector<std::pair<std::uint64_t, std::string>> gloss;  // index -> text (at most 160 characters)
};

extern const char* const kTakeChoiceInstruction;

// "end" when the text finishes a sentence, "RUNS ON" otherwise.
std::string finish_mark(const std::string& text);

std::string take_choice_user_text(const std::vector<UtteranceView>& utterances, const std::string& language,
                                  const std::vector<CandidatePair>& pairs);

// Reads a parsed reply against the indices shown to the model.
TakeChoiceAnswer read_take_choice(const json& reply, const std::set<std::uint64_t>& shown);

// One request over the given utterances and pairs.
Result<TakeChoiceAnswer> review_pass(const ModelAsk& ask, const std::vector<UtteranceView>& utterances,
                                     const std::string& language, const std::vector<CandidatePair>& pairs);

// [first, end) position ranges of the batches of a long recording.
std::vector<std::pair<std::size_t, std::size_t>> take_batches(std::size_t n, std::size_t batch);

// Merges the answers of batches (none: the batch gave no answer), given each batch's range.
TakeChoiceAnswer merge_take_answers(const std::vector<std::optional<TakeChoiceAnswer>>& answers,
                                    const std::vector<std::pair<std::size_t, std::size_t>>& ranges,
                                    const std::vector<UtteranceView>& utterances);

// One request for a short recording, overlapping batches on up to three threads for a long one.
Result<TakeChoiceAnswer> ai_pick_takes(const ModelAsk& ask, const std::vector<UtteranceView>& utterances,
                                       const std::string& language, const std::vector<CandidatePair>& pairs,
                                       std::size_t batch_size);

}  // namespace snipora::cut
