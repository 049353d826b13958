/*
 * Finds utterances that say the same thing, decides which take of each stays, and removes kept
 * spans that still repeat one another. group_repeats chooses among three ways of grouping,
 * depending on whether a model answer or candidate pairs exist. split_uncovered then breaks a
 * group up by what its kept take really says, using score_takes and choose_kept_take in each
 * round. Nothing is shared between calls except what the arguments carry. Groups, pairs and drops
 * are positions in the utterance list, so drop_short_false_starts, which renumbers that list, has
 * to run before such positions are taken.
 */
#include "cut/repeats.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "common/utf8.h"
#include "cut/text.h"

namespace snipora::cut {
namespace {

double best_of(const CandidatePair& p) { return std::max(p.audio, p.text); }

// Union-find with path halving; the larger root index gets the smaller as parent.
struct UnionFind {
  // parent[k] == k marks a root. As unions hang the larger root under the smaller, a root is also
  // the lowest index of its set.
  std::vector<std::size_t> parent;
  explicit UnionFind(std::size_t n) : parent(n) {
    for (std::size_t k = 0; k < n; ++k) parent[k] = k;
  }
  std::size_t find(std::size_t x) {
    while (parent[x] != x) {
      parent[x] = parent[parent[x]];
      x = parent[x];
    }
    return x;
  }
};

std::vector<CandidatePair> sorted_by_best(std::vector<CandidatePair> pairs) {
  // Order matters to the callers: each merge widens a span and can rule out a later one, so the
  // best pairs go first. The stable sort leaves equal pairs in list order.
  std::stable_sort(pairs.begin(), pairs.end(),
                   [](const CandidatePair& a, const CandidatePair& b) { return best_of(a) > best_of(b); });
  return pairs;
}

// Members grouped by root, each ascending, groups ordered by first member.
std::vector<std::vector<std::size_t>> collect_groups(UnionFind& uf, const std::vector<std::size_t>& members) {
  std::map<std::size_t, std::vector<std::size_t>> by_root;
  for (std::size_t m : members) by_root[uf.find(m)].push_back(m);
  std::vector<std::vector<std::size_t>> groups;
  for (auto& [root, g] : by_root) {
    std::sort(g.begin(), g.end());
    groups.push_back(std::move(g));
  }
  std::stable_sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) { return a.front() < b.front(); });
  return groups;
}

// Starts from the model's groups plus one single group per leftover utterance, lets strong pairs
// join them, then writes one entry per merged group into the parallel vectors of the result.
// Dropped utterances end up in no group.
Grouping group_by_model(const std::vector<Utterance>& u, const std::vector<CandidatePair>& pairs,
                        const TakeChoiceAnswer& choice, const std::set<std::size_t>& dropped, const CutOptions& o) {
  const std::size_t n = u.size();
  // Initial groups: the model's, then one per utterance left over.
  std::vector<std::vector<std::size_t>> groups;
  std::vector<int> model_group;  // index into choice.groups, or -1
  std::unordered_map<std::size_t, std::size_t> group_of;
  // An utterance named by two groups stays with the first: {1,2} and {2,5} become {1,2} and {5}.
  // Positions outside the list and dropped ones are passed over.
  for (std::size_t g = 0; g < choice.groups.size(); ++g) {
    std::vector<std::size_t> members;
    for (std::size_t t : choice.groups[g].takes)
      if (t < n && !group_of.count(t) && !dropped.count(t)) members.push_back(t);
    if (members.empty()) continue;
    for (std::size_t t : members) group_of[t] = groups.size();
    groups.push_back(std::move(members));
    // Groups left empty are skipped above, so a position in groups can differ from the model's own
    // group number, which is stored here.
    model_group.push_back(static_cast<int>(g));
  }
  for (std::size_t k = 0; k < n; ++k) {
    if (group_of.count(k) || dropped.count(k)) continue;
    group_of[k] = groups.size();
    groups.push_back({k});
    model_group.push_back(-1);
  }
  const std::size_t G = groups.size();
  // repeat and span are read at the union-find root once merging starts: whether the set already
  // holds several takes, and its earliest start and latest end.
  std::vector<bool> repeat(G);
  std::vector<std::pair<double, double>> span(G);
  for (std::size_t g = 0; g < G; ++g) {
    repeat[g] = groups[g].size() >= 2;
    double lo = INFINITY, hi = -INFINITY;
    for (std::size_t m : groups[g]) {
      lo = std::min(lo, u[m].start);
      hi = std::max(hi, u[m].end);
    }
    span[g] = {lo, hi};
  }
  // Strong pairs widen the model's groups.
  UnionFind uf(G);
  if (o.strong_pairs_widen) {
    // A pair needs mutual backing plus either one very high score or two fair ones that agree:
    // audio 0.66 with text 0.56 passes even when strong_pair is higher than both.
    std::vector<CandidatePair> strong;
    for (const auto& p : pairs)
      if (p.mutual && (best_of(p) >= o.strong_pair || (p.audio >= 0.65 && p.text >= 0.55))) strong.push_back(p);
    for (const auto& p : sorted_by_best(std::move(strong))) {
      auto gi = group_of.find(p.i), gj = group_of.find(p.j);
      // Dropped or out-of-range utterances have no entry in group_of, so this test also guards the
      // u[p.i] and u[p.j] lookups below.
      if (gi == group_of.end() || gj == group_of.end()) continue;
      std::size_t ri = uf.find(gi->second), rj = uf.find(gj->second);
      // Two sets that are both repeats stay apart, so a pair cannot fuse groups the model
      // separated. With {1,2} and {5,6}, a single 7 may join one of them, but its pair with the
      // other is then refused.
      if (ri == rj || (repeat[ri] && repeat[rj])) continue;
      if (!words_support_pair(u[p.i], u[p.j], p.text, o)) continue;
      double lo = std::min(span[ri].first, span[rj].first), hi = std::max(span[ri].second, span[rj].second);
      // The limit applies to the whole merged stretch, not to the gap of this pair, which stops a
      // chain of close pairs from growing without end.
      if (hi - lo > o.repeatWindow) continue;
      std::size_t small = std::min(ri, rj), large = std::max(ri, rj);
      uf.parent[large] = small;
      // Only the surviving root is updated; the values at the larger index are stale from here on.
      span[small] = {lo, hi};
      repeat[small] = true;
    }
  }
  // Merged groups.
  std::map<std::size_t, std::vector<std::size_t>> parts;  // root -> initial groups
  for (std::size_t g = 0; g < G; ++g) parts[uf.find(g)].push_back(g);
  struct Merged {
    std::vector<std::size_t> members;
    std::vector<std::size_t> from;
  };
  std::vector<Merged> merged;
  for (auto& [root, from] : parts) {
    Merged m;
    m.from = from;
    for (std::size_t g : from) m.members.insert(m.members.end(), groups[g].begin(), groups[g].end());
    // Sorted order is required by the binary_search and by the front() comparison below.
    std::sort(m.members.begin(), m.members.end());
    merged.push_back(std::move(m));
  }
  std::stable_sort(merged.begin(), merged.end(),
                   [](const Merged& a, const Merged& b) { return a.members.front() < b.members.front(); });
  Grouping out;
  out.chooser = "llm";
  for (const auto& m : merged) {
    // Rescued means that pairs joined at least two initial groups here.
    bool rescued = m.from.size() >= 2;
    if (rescued) ++out.rescued_count;
    int first_model = -1;
    // Of several model picks in one merged group the latest position wins, for example 8 over 3. A
    // pick that was dropped or claimed by another group is not among the members and is ignored,
    // which can leave keep empty.
    std::optional<std::size_t> keep;
    for (std::size_t g : m.from) {
      int mg = model_group[g];
      if (mg < 0) continue;
      if (first_model < 0 || mg < first_model) first_model = mg;
      std::size_t k = choice.groups[static_cast<std::size_t>(mg)].keep;
      if (std::binary_search(m.members.begin(), m.members.end(), k) && (!keep || k > *keep)) keep = k;
    }
    out.groups.push_back(m.members);
    out.rescued.push_back(rescued);
    out.model_keep.push_back(keep);
    // Holds just the takes that came from the model's groups. Leftovers joined by pairs stay out,
    // so split_uncovered can hold them to the text test when given this set.
    std::set<std::size_t> named;
    for (std::size_t g : m.from)
      if (model_group[g] >= 0) named.insert(groups[g].begin(), groups[g].end());
    out.named.push_back(std::move(named));
    // Label and reason come from the lowest-numbered model group in the merge, and are empty when
    // the model named none of it.
    out.label.push_back(first_model >= 0 ? choice.groups[static_cast<std::size_t>(first_model)].label : "");
    out.reason.push_back(first_model >= 0 ? choice.groups[static_cast<std::size_t>(first_model)].reason : "");
  }
  return out;
}

// Joins utterances along candidate pairs, best first, without a model answer. An utterance that no
// pair joins remains a group of one.
Grouping group_by_pairs(const std::vector<Utterance>& u, const std::vector<CandidatePair>& pairs,
                        const CutOptions& o) {
  const std::size_t n = u.size();
  std::vector<CandidatePair> used;
  // Either signal admits a pair; a pair let in by sound alone must still pass words_support_pair
  // below.
  for (const auto& p : pairs)
    if (p.audio >= o.acousticMin || p.text >= std::max(o.similarity, o.words_threshold)) used.push_back(p);
  UnionFind uf(n);
  std::vector<std::pair<double, double>> span(n);
  for (std::size_t k = 0; k < n; ++k) span[k] = {u[k].start, u[k].end};
  for (const auto& p : sorted_by_best(std::move(used))) {
    if (p.i >= n || p.j >= n) continue;
    // A one-sided pair has to be both strong and near: 0.82 with a gap of 12 goes on, 0.82 with a
    // gap of 45 does not.
    if (!p.mutual && !(best_of(p) >= 0.8 && p.gap <= 30.0)) continue;
    if (!words_support_pair(u[p.i], u[p.j], p.text, o)) continue;
    std::size_t ri = uf.find(p.i), rj = uf.find(p.j);
    if (ri == rj) continue;
    double lo = std::min(span[ri].first, span[rj].first), hi = std::max(span[ri].second, span[rj].second);
    // As in group_by_model, the window bounds the whole set, so a set can refuse a pair that would
    // be near enough by itself.
    if (hi - lo > o.repeatWindow) continue;
    std::size_t small = std::min(ri, rj), large = std::max(ri, rj);
    uf.parent[large] = small;
    span[small] = {lo, hi};
  }
  std::vector<std::size_t> all(n);
  for (std::size_t k = 0; k < n; ++k) all[k] = k;
  Grouping out;
  out.chooser = "signals";
  out.groups = collect_groups(uf, all);
  return out;
}

// Groups by text alone, comparing each utterance with a limited number of those after it. Joining
// is transitive: if 1 matches 2 and 2 matches 3, all three share a group even when 1 and 3 differ.
Grouping group_by_text(const std::vector<Utterance>& u, const CutOptions& o) {
  const std::size_t n = u.size();
  UnionFind uf(n);
  std::vector<std::vector<char32_t>> chars(n);
  for (std::size_t k = 0; k < n; ++k) chars[k] = char_vector(split_words(u[k].text));
  for (std::size_t a = 0; a < n; ++a) {
    for (std::size_t b = a + 1; b < n && b - a <= o.text_group_ahead; ++b) {
      // Leaving the loop instead of skipping relies on the utterances being in order of start
      // time.
      if (u[b].start - u[a].end > o.text_group_max_gap) break;
      double s = text_similarity(u[a].text, u[b].text);
      // The bar rises by 0.045 for each utterance in between. With similarity at 0.60, a direct
      // neighbour needs 0.60 and one three places on needs 0.69.
      bool join = s >= o.similarity + 0.045 * static_cast<double>(b - a - 1);
      // A shorter earlier utterance may be a broken-off start, so it is compared with an equally
      // long opening of the later one. The strict size test keeps the head within range.
      if (!join && !chars[a].empty() && chars[a].size() < chars[b].size()) {
        std::vector<char32_t> head(chars[b].begin(), chars[b].begin() + static_cast<std::ptrdiff_t>(chars[a].size()));
        join = char_sequence_ratio(chars[a], head) >= 0.8;
      }
      // Weaker likeness is enough when one text is largely contained in the other: with similarity
      // at 0.60 the bar drops to 0.372, provided containment reaches 0.8.
      if (!join) join = s >= 0.62 * o.similarity && text_containment(u[a].text, u[b].text) >= 0.8;
      if (!join) continue;
      std::size_t ra = uf.find(a), rb = uf.find(b);
      if (ra == rb) continue;
      uf.parent[std::max(ra, rb)] = std::min(ra, rb);
    }
  }
  std::vector<std::size_t> all(n);
  for (std::size_t k = 0; k < n; ++k) all[k] = k;
  Grouping out;
  out.chooser = "similarity";
  out.groups = collect_groups(uf, all);
  return out;
}

// Gives the parallel vectors one neutral entry per group, so results from pairs or text can be
// indexed by group number just like those from the model.
void fill_plain(Grouping& g) {
  g.model_keep.assign(g.groups.size(), std::nullopt);
  g.label.assign(g.groups.size(), "");
  g.reason.assign(g.groups.size(), "");
  g.rescued.assign(g.groups.size(), false);
  g.named.assign(g.groups.size(), {});
}

// The normalised characters of a restart: `a` read against as many leading characters of `b`.
bool restarts(const std::string& a, const std::string& b) {
  auto ca = char_vector(split_words(a)), cb = char_vector(split_words(b));
  // The length test keeps the head within b and makes the check one-way: a text as long as b or
  // longer is not a restart of it.
  if (ca.empty() || ca.size() >= cb.size()) return false;
  std::vector<char32_t> head(cb.begin(), cb.begin() + static_cast<std::ptrdiff_t>(ca.size()));
  return char_sequence_ratio(ca, head) >= 0.8;
}

std::size_t char_count(const std::string& s) { return utf8_length(s); }

// A score that is not a number never wins.
bool better(double a, double b) {
  if (std::isnan(a)) return false;
  if (std::isnan(b)) return true;
  return a > b;
}

}  // namespace

// A second opinion on a pair from its words. Text pairs admitted by group_by_pairs have already
// met the first bar, so there it decides about pairs admitted by sound.
bool words_support_pair(const Utterance& a, const Utterance& b, double text_score, const CutOptions& o) {
  return text_score >= std::max(o.similarity, o.words_threshold) || text_containment(a.text, b.text) >= o.pair_words;
}

// One-way test: asks whether the kept take says what the other one says, not the reverse. Swapping
// the arguments changes the answer.
bool take_covers(const Utterance& kept, const Utterance& other, const CutOptions& o) {
  // Alike text counts only with most words said: a line that merely opens the same way as
  // another ("a frozen brick of soup ..." / "a frozen brick of sauce") says something else.
  const double covered = text_covered(other.text, kept.text);
  return covered >= o.take_cover || restarts(other.text, kept.text) ||
         (covered >= o.take_cover_alike &&
          text_similarity(other.text, kept.text) >= std::max(o.similarity, o.words_threshold));
}

// Each round picks a take, puts what it covers in one part, and sends the rest round again. If 9
// is picked from {2,5,9} and covers only 5, the parts are {5,9} with 9 kept, then {2} with no
// pick. The loop ends because the picked take always leaves remaining.
std::vector<std::pair<std::vector<std::size_t>, std::optional<std::size_t>>> split_uncovered(
    const std::vector<std::size_t>& group, const std::vector<Utterance>& u, const CutOptions& o,
    std::optional<std::size_t> model_keep, const std::set<std::size_t>& named) {
  std::vector<std::pair<std::vector<std::size_t>, std::optional<std::size_t>>> parts;
  if (!o.dedupe || group.size() < 2) {
    parts.emplace_back(group, model_keep);
    return parts;
  }
  std::vector<std::size_t> remaining = group;
  while (!remaining.empty()) {
    if (remaining.size() == 1) {
      parts.emplace_back(remaining, std::nullopt);
      break;
    }
    std::optional<std::size_t> keep;
    // The model's pick counts only while it is still in remaining; later rounds are decided by
    // score.
    if (model_keep && std::find(remaining.begin(), remaining.end(), *model_keep) != remaining.end()) keep = model_keep;
    std::set<std::size_t> unused;
    // The dereference needs a pick, which choose_kept_take sets only with dedupe on and at least
    // two scored takes. Group members must therefore be valid positions, as score_takes skips
    // others, and each utterance's i must equal its position. The set of kept ids is not needed
    // here.
    const std::size_t k = *choose_kept_take(score_takes(remaining, u, {}, o.strategy), o, keep, unused).kept;
    std::vector<std::size_t> part, rest;
    for (std::size_t t : remaining) {
      // Takes the model grouped together stay together without a text test; anything else must be
      // covered by the picked take.
      bool by_model = named.count(t) && named.count(k);
      (t == k || by_model || (t < u.size() && k < u.size() && take_covers(u[k], u[t], o)) ? part : rest).push_back(t);
    }
    parts.emplace_back(std::move(part), k);
    remaining = std::move(rest);
  }
  return parts;
}

// Removes very short utterances that a longer one soon says again, but only with dedupe on and no
// model answer present. The survivors are copied either way.
std::vector<Utterance> drop_short_false_starts(const std::vector<Utterance>& u, const CutOptions& o,
                                               bool take_choice_present, std::vector<std::size_t>* old_positions) {
  std::vector<bool> marked(u.size(), false);
  if (o.dedupe && !take_choice_present) {
    for (std::size_t k = 0; k < u.size(); ++k) {
      if (!(u[k].nwords <= 3 && u[k].dur <= o.false_start_max)) continue;
      // The follower must have more words than this, so one or two words need at least three after
      // them, and three words need at least four.
      const std::size_t m = std::max<std::size_t>(u[k].nwords, 2);
      // Looks at most three utterances ahead. The first longer one settles the matter, whether or
      // not it repeats the short line.
      for (std::size_t j = k + 1; j < u.size() && j <= k + 3; ++j) {
        if (u[j].start - u[k].end > o.false_start_window) break;
        if (u[j].nwords > m) {
          // Only a restart said again goes: a short line that no later line repeats is a line.
          marked[k] = text_covered(u[k].text, u[j].text) >= o.pair_words || restarts(u[k].text, u[j].text);
          break;
        }
      }
    }
  }
  std::vector<Utterance> out;
  if (old_positions) old_positions->clear();
  for (std::size_t k = 0; k < u.size(); ++k) {
    if (marked[k]) continue;
    out.push_back(u[k]);
    // Renumbering keeps i equal to the position, which score_takes and split_uncovered depend on.
    // old_positions maps back: dropping position 1 of four gives 0, 2, 3.
    out.back().i = out.size() - 1;
    if (old_positions) old_positions->push_back(k);
  }
  return out;
}

// Sorts the model's proposed drops into accepted and refused ones. The tests run in order: the
// unread marker protects an utterance even if a replacement is named, and a named replacement
// allows a drop of any length.
DropOutcome apply_take_drops(const TakeChoiceAnswer& choice, const std::vector<Utterance>& u) {
  DropOutcome out;
  for (const auto& d : choice.drop) {
    if (d.i >= u.size()) continue;
    const auto& utt = u[d.i];
    if (utt.text.find("[not-read]") != std::string::npos) {
      out.kept_unsupported.emplace_back(d.i, "could not be transcribed - kept so it is not lost");
    } else if (d.superseded_by) {
      out.dropped.push_back(d);
    } else if (utt.nwords >= 9 || utt.dur > 2.5) {
      out.kept_unsupported.emplace_back(d.i, d.reason);
    } else {
      out.dropped.push_back(d);
    }
  }
  for (const auto& d : out.dropped) out.dropped_ids.insert(d.i);
  return out;
}

Grouping group_repeats(const std::vector<Utterance>& u, const std::vector<CandidatePair>& pairs,
                       const std::optional<TakeChoiceAnswer>& choice, const std::set<std::size_t>& dropped,
                       const CutOptions& o) {
  // A model answer takes precedence even if it has no groups. dropped matters only on this path;
  // the other two group the whole list.
  if (choice) return group_by_model(u, pairs, *choice, dropped, o);
  Grouping g = pairs.empty() ? group_by_text(u, o) : group_by_pairs(u, pairs, o);
  fill_plain(g);
  return g;
}

std::vector<ScoredTake> score_takes(const std::vector<std::size_t>& group, const std::vector<Utterance>& u,
                                    const std::map<std::size_t, std::string>& glosses, const std::string& strategy) {
  // Weights for recency, completeness, confidence, fluency and length. Each set adds up to 1, so
  // changing one weight means adjusting another to keep scores comparable.
  double wr = 0.32, wc = 0.30, wf = 0.22, wl = 0.09, wn = 0.07;
  if (strategy == "last") {
    wr = 0.50, wc = 0.25, wf = 0.12, wl = 0.08, wn = 0.05;
  } else if (strategy == "confidence") {
    wr = 0.10, wc = 0.25, wf = 0.45, wl = 0.10, wn = 0.10;
  }
  std::vector<std::size_t> members(group);
  // Recency is the rank in this order, so later positions score higher: three takes get 1/3, 2/3
  // and 1.
  std::sort(members.begin(), members.end());
  std::vector<ScoredTake> takes;
  const double N = static_cast<double>(members.size());
  for (std::size_t k = 0; k < members.size(); ++k) {
    if (members[k] >= u.size()) continue;
    const Utterance& x = u[members[k]];
    ScoredTake t;
    double recency = static_cast<double>(k + 1) / N;
    std::string trimmed = trim_text(x.text);
    double e = 0;
    if (!trimmed.empty()) {
      char32_t last = char_vector(trimmed).back();
      if (last == U'.' || last == U'?' || last == U'!' || last == 0x0964) e = 0.55;
    }
    double w = x.nwords > 3 ? 0.2 : 0.0;
    double p = 0;
    // The last utterance, or one followed by a pause of at least a second, counts as having been
    // finished.
    if (x.i + 1 >= u.size() || u[x.i + 1].start - x.end >= 1.0) p = 0.25;
    // The parts reach 1.0 together: end mark 0.55, more than three words 0.2, pause 0.25. A
    // punctuated line of eight words with the next close behind gets 0.75.
    double completeness = std::min(1.0, e + w + p);
    double confidence = x.conf;
    double fluency = std::max(1.0 - 0.5 * x.hesitation, 0.0);
    double length = std::min(static_cast<double>(x.nwords) / 12.0, 1.0);
    // Worked with the default weights: the later of two takes, complete, confidence 0.9, no
    // hesitation, six words, gives 0.32 + 0.30 + 0.198 + 0.09 + 0.035 = 0.943. The same take in
    // first place has recency 0.5 and gets 0.783.
    double score = wr * recency + wc * completeness + wf * confidence + wl * fluency + wn * length;
    t.score = round_decimals(score, 4);
    t.recency = round_decimals(recency, 3);
    t.completeness = round_decimals(completeness, 3);
    t.confidence = round_decimals(confidence, 3);
    t.fluency = round_decimals(fluency, 3);
    t.length = round_decimals(length, 3);
    t.text = x.text;
    t.i = x.i;
    t.start = x.start;
    t.end = x.end;
    t.dur = x.dur;
    t.nwords = x.nwords;
    t.conf = x.conf;
    t.minconf = x.minconf;
    t.hesitation = x.hesitation;
    t.rate = x.rate;
    t.fromSplit = x.fromSplit;
    auto g = glosses.find(x.i);
    if (g != glosses.end()) t.gloss = g->second;
    takes.push_back(std::move(t));
  }
  return takes;
}

RepeatGroup choose_kept_take(std::vector<ScoredTake> takes, const CutOptions& o, std::optional<std::size_t> model_keep,
                             std::set<std::size_t>& kept) {
  RepeatGroup g;
  g.repeat = takes.size() > 1;
  // With nothing to choose, every take is added to kept and g.kept stays empty, so callers cannot
  // read it without checking.
  if (!o.dedupe || takes.size() <= 1) {
    for (const auto& t : takes) kept.insert(t.i);
  } else {
    std::optional<std::size_t> pick;
    // A model pick that is not among these takes is ignored and the score decides.
    if (model_keep)
      for (const auto& t : takes)
        if (t.i == *model_keep) pick = t.i;
    if (!pick) {
      const ScoredTake* best = &takes.front();
      for (const auto& t : takes)
        if (better(t.score, best->score) || (!better(best->score, t.score) && t.i > best->i)) best = &t;
      pick = best->i;
    }
    g.kept = pick;
    kept.insert(*pick);
  }
  g.takes = std::move(takes);
  return g;
}

// The share of four-character windows that occur again, spaces left out. "abcdabcd" has five
// windows, four of them distinct, giving 0.2. Below five characters there are not two windows to
// compare, so the score is 0.
double self_repetition_score(const std::string& text) {
  std::vector<char32_t> cs;
  for (char32_t c : char_vector(text))
    if (!is_text_space(c)) cs.push_back(c);
  const std::size_t n = cs.size();
  if (n < 5) return 0.0;
  std::set<std::u32string> windows;
  for (std::size_t k = 0; k + 4 <= n; ++k) windows.insert(std::u32string(cs.begin() + k, cs.begin() + k + 4));
  return 1.0 - static_cast<double>(windows.size()) / static_cast<double>(n - 3);
}

// Compares kept spans pairwise, picks a loser for each likely repeat, then shrinks keeps in place
// and returns what was taken out. The pair check may be null or empty.
std::vector<RepeatCandidate> remove_repeated_keeps(std::vector<KeepSpan>& keeps, const PairCheck* pair_check) {
  std::vector<KeepPair> pairs;
  const std::size_t n = keeps.size();
  std::vector<std::size_t> chars(n);
  for (std::size_t k = 0; k < n; ++k) chars[k] = char_count(keeps[k].text);
  for (std::size_t a = 0; a < n; ++a) {
    for (std::size_t b = a + 1; b < n; ++b) {
      // Stops at the first span too far away, which relies on keeps being in order of start time.
      if (keeps[b].start - keeps[a].end > 200.0) break;
      if (keeps[a].split || keeps[b].split || chars[a] == 0 || chars[b] == 0) continue;
      double s = text_similarity(keeps[a].text, keeps[b].text);
      double c = text_containment(keeps[a].text, keeps[b].text);
      double lo = static_cast<double>(std::min(chars[a], chars[b]));
      double hi = static_cast<double>(std::max(chars[a], chars[b]));
      // Containment alone needs a shorter text of real size: 30 characters against 100 pass, while
      // 24 against 120 fail because the ratio is 0.2.
      if (s >= 0.62 || (c >= 0.75 && lo >= 24 && lo / hi >= 0.25))
        pairs.push_back({a, b, round_decimals(s, 3), round_decimals(c, 3),
                         round_decimals(keeps[b].start - keeps[a].end, 2)});
    }
  }
  PairVerdicts verdicts;
  if (!pairs.empty() && pair_check && *pair_check) verdicts = (*pair_check)(keeps, pairs);

  std::vector<RepeatCandidate> removed_list;
  std::unordered_set<std::size_t> removed;
  for (const auto& p : pairs) {
    // A pair that has already lost a member is settled. If 2 falls to 1, the pair of 2 and 3 no
    // longer counts against 3.
    if (removed.count(p.a) || removed.count(p.b)) continue;
    std::optional<std::size_t> loser;
    std::string why;
    // Once there are verdicts they replace the local rules for all pairs. A verdict names the span
    // to remove, and a pair with no "a" or "b" keeps both.
    if (!verdicts.empty()) {
      auto v = verdicts.find({p.a, p.b});
      if (v != verdicts.end() && v->second == "a") loser = p.a;
      else if (v != verdicts.end() && v->second == "b") loser = p.b;
      why = "another take of this line is kept";
    } else {
      const double ca = static_cast<double>(chars[p.a]), cb = static_cast<double>(chars[p.b]);
      const double lo = std::min(ca, cb), hi = std::max(ca, cb);
      // A clear difference in length decides first: of 50 and 40 characters, the 40 goes.
      if (ca > 0 && cb > 0 && hi >= 1.25 * lo) {
        loser = ca < cb ? p.a : p.b;
      } else {
        // For similar lengths, the text that repeats itself more goes, then the shorter one, then
        // the later one. Rounding to two decimals keeps tiny differences from deciding.
        double ra = round_decimals(self_repetition_score(keeps[p.a].text), 2);
        double rb = round_decimals(self_repetition_score(keeps[p.b].text), 2);
        if (ra != rb) loser = ra > rb ? p.a : p.b;
        else if (ca != cb) loser = ca < cb ? p.a : p.b;
        else loser = p.b;
      }
      why = "the same line is said again";
    }
    if (!loser) continue;
    removed.insert(*loser);
    const KeepSpan& k = keeps[*loser];
    RepeatCandidate rc;
    rc.utt = k.utt;
    rc.text = utf8_head(k.text, 120);
    rc.why = why;
    rc.start = k.start;
    rc.end = k.end;
    rc.sim = p.sim;
    rc.contain = p.cont;
    removed_list.push_back(std::move(rc));
  }
  std::vector<KeepSpan> rest;
  // Moving out of keeps must wait until the pair loop is over, since that loop still reads texts
  // and times by the original positions.
  for (std::size_t k = 0; k < n; ++k)
    if (!removed.count(k)) rest.push_back(std::move(keeps[k]));
  keeps = std::move(rest);
  return removed_list;
}

}  // namespace snipora::cut
