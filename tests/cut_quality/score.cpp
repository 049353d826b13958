/*
 * Scores a cut by comparing the spans it keeps with the words of the truth. score_cut marks the
 * kept words, then settles the repeated lines, which can change which words should go, and only
 * after that counts the hits and errors. Scores of several recordings are added as plain counts,
 * so precision and recall of a sum weigh every word alike, not every recording.
 */
#include "cut_quality/score.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace snipora::cutq {

void Score::add(const Score& o) {
  removed_right += o.removed_right;
  removed_wrong += o.removed_wrong;
  missed += o.missed;
  groups += o.groups;
  groups_one_take += o.groups_one_take;
  // The pause is a maximum and not a sum, and its place moves with it.
  if (o.longest_pause > longest_pause) longest_pause = o.longest_pause, longest_pause_at = o.longest_pause_at;
  lost.insert(lost.end(), o.lost.begin(), o.lost.end());
  left.insert(left.end(), o.left.begin(), o.left.end());
  bad_groups.insert(bad_groups.end(), o.bad_groups.begin(), o.bad_groups.end());
}

// With nothing removed there was no wrong removal, so the result is 1 and not a division by zero.
// 8 right and 2 wrong give 0.8.
double Score::precision() const {
  std::size_t removed = removed_right + removed_wrong;
  return removed == 0 ? 1.0 : static_cast<double>(removed_right) / static_cast<double>(removed);
}

double Score::recall() const {
  std::size_t should = removed_right + missed;
  return should == 0 ? 1.0 : static_cast<double>(removed_right) / static_cast<double>(should);
}

// Takes keeps written with start and end or with a and b, and passes over entries that have
// neither as numbers. Anything but an array gives no spans, which scores as everything removed.
std::vector<std::pair<double, double>> spans_of(const nlohmann::json& keeps) {
  std::vector<std::pair<double, double>> out;
  if (!keeps.is_array()) return out;
  for (const auto& k : keeps) {
    if (k.contains("start") && k["start"].is_number() && k.contains("end") && k["end"].is_number())
      out.emplace_back(k["start"].get<double>(), k["end"].get<double>());
    else if (k.contains("a") && k["a"].is_number() && k.contains("b") && k["b"].is_number())
      out.emplace_back(k["a"].get<double>(), k["b"].get<double>());
  }
  std::sort(out.begin(), out.end());
  return out;
}

namespace {

std::string at_text(const TruthWord& w) {
  char t[32];
  std::snprintf(t, sizeof t, "%.2f ", w.s);
  return t + w.text + " (" + kind_name(w.kind) + ")";
}

// Kept time inside (a, b).
double kept_between(const std::vector<std::pair<double, double>>& keeps, double a, double b) {
  double sum = 0;
  // For keeps 0-2 and 3-5 and the gap 1.5-3.2 this adds 0.5 and 0.2. Overlapping keeps would count
  // twice.
  for (const auto& [s, e] : keeps) sum += std::max(0.0, std::min(e, b) - std::max(s, a));
  return sum;
}

}  // namespace

Score score_cut(const Recording& r, const std::vector<std::pair<double, double>>& keeps) {
  Score out;
  const std::size_t n = r.truth.size();
  std::vector<bool> kept(n), should_go(n);
  for (std::size_t k = 0; k < n; ++k) {
    const auto& w = r.truth[k];
    // The middle decides: a word clipped at its edge still counts as kept.
    double mid = (w.s + w.e) / 2;
    for (const auto& [s, e] : keeps)
      if (mid >= s && mid <= e) kept[k] = true;
    should_go[k] = w.removed();
  }
  // Repeated groups: the takes of one line. Any one full take will do: the words of the
  // take that stays should stay, those of the others should go.
  std::map<int, std::map<int, std::vector<std::size_t>>> takes;  // line -> take -> its words
  for (std::size_t k = 0; k < n; ++k) {
    const auto& w = r.truth[k];
    // Fillers, stutters and false starts should go whichever take stays, so they don't decide
    // whether a take is full.
    if (w.take < 0 || w.kind == Kind::false_start || w.kind == Kind::filler || w.kind == Kind::stutter) continue;
    takes[w.line][w.take].push_back(k);
  }
  for (const auto& [line, group] : takes) {
    if (group.size() < 2) continue;
    out.groups++;
    std::size_t full = 0, touched = 0;
    const std::vector<std::size_t>* whole = nullptr;
    for (const auto& [take, words] : group) {
      std::size_t in = 0;
      for (auto k : words) in += kept[k];
      if (in == words.size()) full++, whole = &words;
      touched += in > 0;
    }
    // One full take is not enough: a single word left from another take also fails the group.
    if (full == 1 && touched == 1) {
      out.groups_one_take++;
      // The truth's marks give way to the cut's choice: if the first take was kept instead of the
      // last, its words now count as rightly kept. A failed group keeps the marks of the truth.
      for (const auto& [take, words] : group)
        for (auto k : words) should_go[k] = &words != whole;
    } else {
      out.bad_groups.push_back(r.name + ": line " + std::to_string(line) + " kept " + std::to_string(full) +
                               " full takes of " + std::to_string(group.size()));
    }
  }
  for (std::size_t k = 0; k < n; ++k) {
    if (should_go[k] && !kept[k]) out.removed_right++;
    if (!should_go[k] && !kept[k]) out.removed_wrong++, out.lost.push_back(at_text(r.truth[k]));
    if (should_go[k] && kept[k]) out.missed++, out.left.push_back(at_text(r.truth[k]));
  }
  // The longest pause left between two kept words.
  std::size_t prev = n;
  for (std::size_t k = 0; k < n; ++k) {
    if (!kept[k]) continue;
    if (prev < n) {
      // Measured in kept time, so silence that was cut out doesn't count, while kept remains of a
      // removed word between the two do.
      double pause = kept_between(keeps, r.truth[prev].e, r.truth[k].s);
      if (pause > out.longest_pause) out.longest_pause = pause, out.longest_pause_at = r.truth[prev].e;
    }
    prev = k;
  }
  return out;
}

}  // namespace snipora::cutq
