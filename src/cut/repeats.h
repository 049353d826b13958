#pragma once
// Repeated takes: short false starts, the model's drops, the three groupings, take scores,
// the kept take of each group, and keeps that still say a line twice.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "cut/acoustic.h"
#include "cut/options.h"
#include "cut/take_choice.h"
#include "cut/utter.h"

namespace snipora::cut {

// One stretch of the source that stays.
struct KeepSpan {
  std::string text;
  std::string startTicks, endTicks;
  double start = 0, end = 0;
  std::size_t utt = 0;
  double conf = 0;
  std::int64_t startFrame = 0, endFrame = 0;
  bool split = false;
};

// Two keeps that read alike; a < b are keep positions.
struct KeepPair {
  std::size_t a = 0, b = 0;
  double sim = 0, cont = 0, gap = 0;
};
// (a, b) -> "a", "b" or "keep both".
using PairVerdicts = std::map<std::pair<std::size_t, std::size_t>, std::string>;
using PairCheck = std::function<PairVerdicts(const std::vector<KeepSpan>&, const std::vector<KeepPair>&)>;

struct RepeatCandidate {
  std::optional<std::size_t> utt;
  double start = 0, end = 0;
  std::string text;
  double sim = 0, contain = 0;
  std::string why;
};

struct ScoredTake {
  std::string text;
  std::vector<std::pair<double, double>> tight;
  std::optional<std::string> gloss;
  std::size_t i = 0;
  double start = 0, end = 0, dur = 0;
  std::size_t nwords = 0;
  double conf = 0, minconf = 0, hesitation = 0, rate = 0;
  double score = 0;
  double recency = 0, completeness = 0, confidence = 0, fluency = 0, length = 0;
  bool fromSplit = false;
};

struct RepeatGroup {
  std::optional<std::size_t> kept;
  std::vector<ScoredTake> takes;
  std::string label, reason;
  bool repeat = false;
  bool rescued = false;
};

// Returns the surviving utterances renumbered; old_positions[k] is where utterance k stood.
std::vector<Utterance> drop_short_false_starts(const std::vector<Utterance>& utterances, const CutOptions& options,
                                               bool take_choice_present, std::vector<std::size_t>* old_positions);

struct DropOutcome {
  std::vector<TakeDrop> dropped;
  std::vector<std::pair<std::size_t, std::string>> kept_unsupported;
  std::set<std::size_t> dropped_ids;
};
DropOutcome apply_take_drops(const TakeChoiceAnswer& choice, const std::vector<Utterance>& utterances);

struct Grouping {
  std::vector<std::vector<std::size_t>> groups;  // ascending members, ordered by first member
  std::string chooser;                           // "llm", "signals" or "similarity"
  std::size_t rescued_count = 0;
  std::vector<std::optional<std::size_t>> model_keep;  // per group
  std::vector<std::string> label, reason;              // per group
  std::vector<bool> rescued;                           // per group
  std::vector<std::set<std::size_t>> named;            // per group: the takes the model grouped
};
Grouping group_repeats(const std::vector<Utterance>& utterances, const std::vector<CandidatePair>& pairs,
                       const std::optional<TakeChoiceAnswer>& choice, const std::set<std::size_t>& dropped,
                       const CutOptions& options);

// Whether the words of two lines bear out a pair of them: the sound alone may propose a
// pair, but lines that share almost no words are two lines, not two takes.
bool words_support_pair(const Utterance& a, const Utterance& b, double text_score, const CutOptions& options);

// Whether `kept` says what `other` says: most of its words, alike text, or `other` is a
// restart of its beginning. Only then may `other` go as a take of `kept`.
bool take_covers(const Utterance& kept, const Utterance& other, const CutOptions& options);

// One group as the takes that its kept take covers, each part with the take it keeps; a
// take that the kept one does not cover (and the model did not name) starts a part of its
// own, so a line said once is never dropped for a line that only sounds like it.
std::vector<std::pair<std::vector<std::size_t>, std::optional<std::size_t>>> split_uncovered(
    const std::vector<std::size_t>& group, const std::vector<Utterance>& utterances, const CutOptions& options,
    std::optional<std::size_t> model_keep, const std::set<std::size_t>& named);

std::vector<ScoredTake> score_takes(const std::vector<std::size_t>& group, const std::vector<Utterance>& utterances,
                                    const std::map<std::size_t, std::string>& glosses, const std::string& strategy);
RepeatGroup choose_kept_take(std::vector<ScoredTake> takes, const CutOptions& options,
                             std::optional<std::size_t> model_keep, std::set<std::size_t>& kept);

// Removes the losing keeps from the list and answers what it removed, in removal order.
std::vector<RepeatCandidate> remove_repeated_keeps(std::vector<KeepSpan>& keeps, const PairCheck* pair_check);
double self_repetition_score(const std::string& text);

}  // namespace snipora::cut
