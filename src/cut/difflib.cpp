/*
 * Measures how alike two texts are, from their matching blocks or their shared three-character
 * pieces. The ratio starts from an index of the second text's characters, finds the longest common
 * run, and repeats the search to the left and right of it until no run is left. The matched
 * lengths are then summed and set against both lengths.
 */
#include "cut/difflib.h"

#include <algorithm>
#include <tuple>

#include "common/utf8.h"
#include "cut/text.h"

namespace snipora::cut {
namespace {

// Run-length tables by end position in b, reused across the ranges of one comparison.
// Only the entries written for the previous position of a are non-zero.
struct RunTables {
  std::vector<std::size_t> prev, next;
  std::vector<std::size_t> prev_set, next_set;
  explicit RunTables(std::size_t lb) : prev(lb, 0), next(lb, 0) {}
  // Zeroes just the entries that were written, so a step costs as much as its matches and not the
  // whole length of b.
  void clear_prev() {
    for (auto j : prev_set) prev[j] = 0;
    prev_set.clear();
  }
};

using PositionLists = std::vector<const std::vector<std::size_t>*>;

MatchBlock longest_match(const MatchIndex& ix, const PositionLists& lists, RunTables& t, std::size_t alo,
                         std::size_t ahi, std::size_t blo, std::size_t bhi) {
  const auto& a = ix.a;
  const auto& b = ix.b;
  std::size_t besti = alo, bestj = blo, bestsize = 0;
  for (std::size_t i = alo; i < ahi; ++i) {
    if (const auto* list = lists[i]) {
      for (std::size_t j : *list) {
        if (j < blo) continue;
        if (j >= bhi) break;
        // A run ending at j extends the run that ended at j - 1 for the previous character of a.
        // Entries below blo are never written, so a run cannot reach in from outside the range.
        std::size_t k = (j > 0 ? t.prev[j - 1] : 0) + 1;
        t.next[j] = k;
        t.next_set.push_back(j);
        // The strict comparison keeps the first of equally long runs, the one that ends earliest
        // in a and then in b.
        if (k > bestsize) {
          besti = i + 1 - k;
          bestj = j + 1 - k;
          bestsize = k;
        }
      }
    }
    t.clear_prev();
    // The row just written becomes prev, and the cleared one is reused as next.
    std::swap(t.prev, t.next);
    std::swap(t.prev_set, t.next_set);
  }
  // Both tables must be all zero again before the next range uses them.
  t.clear_prev();
  // Popular characters are missing from the index, so the run is now widened by direct comparison.
  // With no indexed match, the loop below can still find a run that starts at (alo, blo).
  while (besti > alo && bestj > blo && a[besti - 1] == b[bestj - 1]) {
    --besti;
    --bestj;
    ++bestsize;
  }
  while (besti + bestsize < ahi && bestj + bestsize < bhi && a[besti + bestsize] == b[bestj + bestsize])
    ++bestsize;
  return {besti, bestj, bestsize};
}

}  // namespace

MatchIndex build_match_index(std::vector<char32_t> a, std::vector<char32_t> b) {
  MatchIndex ix{std::move(a), std::move(b), {}};
  const std::size_t lb = ix.b.size();
  // Positions are added in rising order, which the early break in longest_match relies on.
  for (std::size_t j = 0; j < lb; ++j) ix.positions[ix.b[j]].push_back(j);
  if (lb >= 200) {
    // For 200 characters the limit is 3, so a character found 4 times is dropped. Since this looks
    // at b alone, swapping the two texts can change the ratio.
    const std::size_t limit = lb / 100 + 1;
    for (auto it = ix.positions.begin(); it != ix.positions.end();) {
      if (it->second.size() > limit) it = ix.positions.erase(it);
      else ++it;
    }
  }
  return ix;
}

std::vector<MatchBlock> matching_blocks(const MatchIndex& ix) {
  const std::size_t la = ix.a.size(), lb = ix.b.size();
  RunTables tables(lb);
  // The position list of every character of a, looked up once.
  PositionLists lists(la, nullptr);
  for (std::size_t i = 0; i < la; ++i) {
    auto it = ix.positions.find(ix.a[i]);
    if (it != ix.positions.end()) lists[i] = &it->second;
  }
  std::vector<std::tuple<std::size_t, std::size_t, std::size_t, std::size_t>> work{{0, la, 0, lb}};
  std::vector<MatchBlock> found;
  while (!work.empty()) {
    auto [alo, ahi, blo, bhi] = work.back();
    work.pop_back();
    MatchBlock m = longest_match(ix, lists, tables, alo, ahi, blo, bhi);
    if (m.size == 0) continue;
    found.push_back(m);
    // Both sides must be non-empty, or nothing could match there.
    if (alo < m.i && blo < m.j) work.emplace_back(alo, m.i, blo, m.j);
    if (m.i + m.size < ahi && m.j + m.size < bhi) work.emplace_back(m.i + m.size, ahi, m.j + m.size, bhi);
  }
  // The work stack yields blocks out of text order, and merging needs neighbours next to each
  // other.
  std::stable_sort(found.begin(), found.end(), [](const MatchBlock& x, const MatchBlock& y) {
    return std::tie(x.i, x.j, x.size) < std::tie(y.i, y.j, y.size);
  });
  std::vector<MatchBlock> merged;
  // The empty start block absorbs a first match at (0, 0); otherwise its zero size keeps it out of
  // the result.
  MatchBlock cur{0, 0, 0};
  for (const auto& nb : found) {
    if (cur.i + cur.size == nb.i && cur.j + cur.size == nb.j) {
      cur.size += nb.size;
    } else {
      if (cur.size > 0) merged.push_back(cur);
      cur = nb;
    }
  }
  if (cur.size > 0) merged.push_back(cur);
  merged.push_back({la, lb, 0});
  return merged;
}

double find_matching_blocks(const MatchIndex& ix) {
  const std::size_t total = ix.a.size() + ix.b.size();
  if (total == 0) return 1.0;
  std::size_t matched = 0;
  for (const auto& m : matching_blocks(ix)) matched += m.size;
  // "abcd" and "bcde" share "bcd", giving 2 x 3 / 8 = 0.75.
  return (2.0 * static_cast<double>(matched)) / static_cast<double>(total);
}

double sequence_ratio(std::string_view first, std::string_view second) {
  return find_matching_blocks(build_match_index(char_vector(first), char_vector(second)));
}

TextSet char_trigrams(std::string_view text) {
  std::vector<char32_t> cs;
  for (char32_t c : char_vector(text))
    if (c != U' ') cs.push_back(c);
  TextSet set;
  auto piece = [&](std::size_t from, std::size_t n) {
    std::string s;
    for (std::size_t k = from; k < from + n; ++k) utf8_append(s, cs[k]);
    return s;
  };
  if (cs.size() >= 3) {
    for (std::size_t k = 0; k + 3 <= cs.size(); ++k) set.insert(piece(k, 3));
  } else {
    // Shorter texts become one whole piece, so an empty text yields a set holding the empty
    // string, not an empty set.
    set.insert(piece(0, cs.size()));
  }
  return set;
}

std::size_t count_common(const TextSet& first, const TextSet& second) {
  if (second.empty()) return 0;
  std::size_t n = 0;
  for (const auto& s : first) n += second.count(s);
  return n;
}

}  // namespace snipora::cut
