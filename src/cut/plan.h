#pragma once
// The cut plan: which stretches of the recording stay, what was removed and why, and the
// figures that describe the result, as the `cut` JSON object.
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"
#include "cut/options.h"
#include "cut/repeats.h"
#include "cut/speech.h"
#include "cut/stutter.h"
#include "cut/utter.h"
#include "shell/call.h"

namespace snipora::cut {

struct PlanInputs {
  std::string language;
  std::vector<Utterance> utterances;
  std::vector<RetakeSplit> splits;
  std::vector<CandidatePair> pairs;
  std::optional<TakeChoiceAnswer> take_choice;
  double source_duration = 0;
  const SpeechLevels* levels = nullptr;  // the driver's record; the plan works on its own copy
  std::optional<PairCheck> pair_check;
  bool heard = false;
};

// The `cut` object, or "No speech was found in this clip." for an empty utterance list.
Result<json> plan_cut(const PlanInputs& inputs, const CutOptions& options);

// Filler form {start, end, text, kind: "filler", utt}; other form {start, end, text, score, gap, words, utt}.
json plan_item_json(const PlanItem& item, bool filler_form);
json repeat_candidate_json(const std::vector<RepeatCandidate>& list);

// Minutes and seconds as shown to a model: seconds rounded half to even, two digits at least.
std::string format_mmss(double t);

}  // namespace snipora::cut
