#pragma once
// Scores one cut of a recording against what should have gone.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "cut_quality/recording.h"

namespace snipora::cutq {

struct Score {
  std::size_t removed_right = 0;  // should go and went
  std::size_t removed_wrong = 0;  // should stay and went
  std::size_t missed = 0;         // should go and stayed
  std::size_t groups = 0, groups_one_take = 0;
  double longest_pause = 0, longest_pause_at = 0;
  std::vector<std::string> lost;  // "3.42 camera" for each word that went but should have stayed
  std::vector<std::string> left;  // the same for each word that stayed but should have gone
  std::vector<std::string> bad_groups;

  void add(const Score& o);
  double precision() const;  // of the removals; 1 when nothing went
  double recall() const;     // 1 when nothing should go
};

// Keep spans {start, end} as the plan answers them ("keeps") or as script mode does ({a, b}).
std::vector<std::pair<double, double>> spans_of(const nlohmann::json& keeps);

// A word is kept when its midpoint lies in a kept span. A repeated group keeps one full take
// when exactly one of its takes keeps every word and the others keep none; which one stays
// does not matter, only that one does. The pause
// between two kept words is the kept time between them.
Score score_cut(const Recording& r, const std::vector<std::pair<double, double>>& keeps);

}  // namespace snipora::cutq
