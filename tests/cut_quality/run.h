#pragma once
// Cuts a recording of the set with `cut_recording` through the dispatcher, the speech
// service and (on the model road) a careful language model faked on 127.0.0.1.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cut_quality/recording.h"
#include "cut_quality/score.h"

namespace snipora::cutq {

struct CutRun {
  nlohmann::json answer;  // {cut, transcript, script}, or null when the cut failed
  std::string error;
  Score score;            // of the plan's keeps
};

// `with_model`: the fake model answers the take choice and the pair check as a careful
// model would, knowing which lines are takes of which; the script pass gets no usable
// answer, so the plan's keeps are what is placed.
CutRun cut_with(const Recording& r, bool with_model);

// The careful model's answers, from the request's own texts.
std::string careful_take_choice(const Recording& r, const std::string& user);
std::string careful_pair_check(const Recording& r, const std::string& user);

// "kind | precision | recall | groups with one full take | longest pause" rows.
std::string score_table(const std::vector<std::pair<std::string, Score>>& rows);

}  // namespace snipora::cutq
