/*
 * Reads a model's reply as JSON and maps the model's shortened copy of a text back onto the
 * original words as stay flags. The alignment fills two score tables from the end of both texts
 * towards the start, then walks forward through them to read off the flags. More matched words win
 * first; among equals, fewer separate dropped stretches win.
 */
#include "cut/align.h"

#include "common/json_text.h"
#include "cut/llm.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "common/utf8.h"
#include "cut/text.h"

namespace snipora::cut {

Result<json> read_model_json(std::string_view reply) {
  auto parsed = parse_json_text(json_from_fences(reply));
  if (!parsed) return fail("the model's answer was not JSON: " + parsed.error());
  return parsed;
}

namespace {

// (matches, -gaps), compared by matches first.
struct Score {
  long matches = 0;
  long gaps = 0;  // stored negated: 0, -1, -2 ...
  bool operator==(const Score&) const = default;
  bool better_than(const Score& o) const { return matches != o.matches ? matches > o.matches : gaps > o.gaps; }
};

// A tie returns the first argument.
Score best(Score a, Score b) { return b.better_than(a) ? b : a; }
Score plus_match(Score s) { return {s.matches + 1, s.gaps}; }
Score plus_gap(Score s) { return {s.matches, s.gaps - 1}; }

}  // namespace

std::optional<std::vector<bool>> align_kept_text(const std::vector<std::string>& words, std::string_view kept) {
  std::vector<std::string> copy;
  WordWalker walker{kept};
  while (auto w = next_word(walker)) copy.push_back(std::move(*w));

  const std::size_t S = words.size(), K = copy.size();
  if (K == 0) return std::vector<bool>(S, false);

  const std::size_t W = K + 1;
  auto at = [W](std::size_t n, std::size_t k) { return n * W + k; };
  // P scores the remaining texts when the previous word was dropped, so dropping another is free.
  // Q scores them at the start or after a kept word, where a drop opens a new gap.
  std::vector<Score> P((S + 1) * W), Q((S + 1) * W);
  std::vector<unsigned char> match(S * K, 0);
  for (std::size_t n = 0; n < S; ++n)
    for (std::size_t k = 0; k < K; ++k) match[n * K + k] = words_equal_normalised(words[n], copy[k]) ? 1 : 0;

  // Last row (n = S) stays (0, 0). Fill from the last row up, each row from the last column.
  for (std::size_t n = S; n-- > 0;) {
    P[at(n, K)] = {0, 0};
    // With the copy used up, all remaining words leave as one gap.
    Q[at(n, K)] = {0, -1};
    for (std::size_t k = K; k-- > 0;) {
      bool m = match[n * K + k] != 0;
      Score p = P[at(n + 1, k)];
      Score q = plus_gap(P[at(n + 1, k)]);
      if (m) {
        p = best(p, plus_match(Q[at(n + 1, k + 1)]));
        q = best(q, plus_match(Q[at(n + 1, k + 1)]));
      }
      p = best(p, P[at(n, k + 1)]);
      q = best(q, Q[at(n, k + 1)]);
      P[at(n, k)] = p;
      Q[at(n, k)] = q;
    }
  }

  // At least 85 % of the copy's words must be matched in order.
  if (100 * Q[at(0, 0)].matches < 85 * static_cast<long>(K)) return std::nullopt;

  std::vector<bool> stays(S, false);
  std::size_t n = 0, k = 0;
  bool in_q = true;
  while (n < S && k < K) {
    Score v = in_q ? Q[at(n, k)] : P[at(n, k)];
    Score leave = in_q ? plus_gap(P[at(n + 1, k)]) : P[at(n + 1, k)];
    // Dropping is tried first, so a tie keeps the later repeat: for "a a" against "a" both choices
    // score (1, -1), and the second word stays.
    if (v == leave) {
      ++n;
      in_q = false;
    } else if (match[n * K + k] != 0 && v == plus_match(Q[at(n + 1, k + 1)])) {
      stays[n] = true;
      ++n;
      ++k;
      in_q = true;
    } else {
      // This copy word has no partner; skipping it leaves the gap state as it was.
      ++k;
    }
  }
  return stays;
}

std::string minutes_seconds(double t) {
  if (!std::isfinite(t)) t = 0;
  double minutes = std::floor(t / 60.0) + 0.0;  // no "-0"
  // 64.5 gives minute 1 and 4.5 seconds, which rounds to "1:04".
  double seconds = std::nearbyint(t - 60.0 * minutes);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.0f:%02.0f", minutes, seconds);
  return buf;
}

}  // namespace snipora::cut
