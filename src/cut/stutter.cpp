/*
 * Works out what to remove inside one transcribed line and which stretches of it remain. The words
 * are normalised, stutter cuts are found from the text, and filler cuts from the text together
 * with the speech spans; then the line's edges move to nearby quiet and long pauses are shortened.
 * The removals are sorted by time and subtracted from the line. Stutters take two stages: a broad
 * search lists overlapping candidates, and a selection settles which of them may cut. Times are in
 * seconds, and the span starts and ends must be sorted for the binary searches to hold.
 */
#include "cut/stutter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_set>

#include "common/utf8.h"
#include "cut/text.h"

namespace snipora::cut {
namespace {

// Longest phrase, in words, that is tried as a repeat; it bounds the work done for each start
// word.
constexpr std::size_t kLongestWindow = 9;
// Seconds between two attempts beyond which the second no longer counts as a repeat of the first.
constexpr double kLongestPause = 1.0;

struct StutterCandidate {
  std::string text;
  // Words first to last, both included, are cut. The window words right after last are the attempt
  // that stays, so last + window is the final index a candidate touches.
  std::size_t first = 0, last = 0, window = 0;
  double similarity = 1.0, gap = 0.0;
  std::size_t count = 0;
  bool exact = true;
};

// Neither range is checked here, so callers must keep q + L and i + L within norm. Two empty
// entries compare equal, which is why the search passes over windows made only of empty words.
bool window_equal(const std::vector<std::string>& norm, std::size_t q, std::size_t i, std::size_t L) {
  for (std::size_t k = 0; k < L; ++k)
    if (norm[q + k] != norm[i + k]) return false;
  return true;
}

std::vector<std::string> non_empty(const std::vector<std::string>& norm, std::size_t from, std::size_t n) {
  std::vector<std::string> out;
  for (std::size_t k = from; k < from + n; ++k)
    if (!norm[k].empty()) out.push_back(norm[k]);
  return out;
}

std::vector<StutterCandidate> find_candidates(const std::vector<TranscriptWord>& w, const std::vector<std::string>& norm,
                                              double stutterSim, std::uint64_t minWords) {
  const std::size_t n = std::min(w.size(), norm.size());
  std::vector<StutterCandidate> found;
  for (std::size_t i = 0; i + 2 <= n; ++i) {
    // Half of the remaining words leaves room for two windows, so the near-repeat code can read
    // words i to i + 2L - 1 without a check of its own.
    const std::size_t maxL = std::min((n - i) / 2, kLongestWindow);
    for (std::size_t L = 1; L <= maxL; ++L) {
      bool all_empty = true;
      for (std::size_t k = i; k < i + L; ++k) all_empty = all_empty && norm[k].empty();
      if (all_empty) continue;

      // Scan for further attempts, allowing up to two words in between.
      std::size_t count = 1, a = i, pos = i + L;
      bool skipped = false;
      for (;;) {
        std::optional<std::size_t> next;
        for (std::size_t q = pos; q <= pos + 2; ++q) {
          if (q + L > n) break;
          if (window_equal(norm, q, i, L)) {
            next = q;
            break;
          }
        }
        if (!next) break;
        const std::size_t q = *next;
        // The word before q may be a skipped one, so the pause is measured right at the edge of
        // the new attempt. Too long a pause ends the whole scan.
        if (w[q].s - w[q - 1].e > kLongestPause) break;
        ++count;
        a = q;
        if (q > pos) skipped = true;
        pos = q + L;
        if (pos + L > n) break;
      }

      const double dur_a = w[a].e - w[a].s;
      // True when the line opens with a phrase, ends with its second attempt, and the first word
      // lasts at least 1.5 times as long as in that second attempt, for instance 0.6 s against 0.3
      // s. It exempts short phrases from the minimum length and from the end-of-line rule below.
      const bool drawn = i == 0 && count == 2 && a + L >= n && dur_a > 0 && (w[0].e - w[0].s) >= 1.5 * dur_a;
      const bool short_window = L < minWords;
      if (short_window && !(count >= 3 || drawn)) continue;

      bool exact_path = false;
      if (skipped) {
        // Words between attempts are accepted only for phrases of two or more words said at least
        // three times. Otherwise only touching attempts are counted: "we can um we can" has two
        // attempts with a word between, the recount finds one, and the window is dropped.
        if (!(count >= 3 && L >= 2)) {
          count = 1;
          a = i;
          for (std::size_t q = i + L; q + L <= n && window_equal(norm, q, i, L); q += L) {
            ++count;
            a = q;
          }
          if (count < 2) continue;
        }
        exact_path = true;
      } else if (count >= 2) {
        exact_path = true;
      }

      if (exact_path) {
        // A phrase of one or two words said just twice at the end of the line stays in, unless it
        // is drawn.
        if (L <= 2 && count == 2 && a + L >= n && !drawn) continue;
        StutterCandidate c;
        c.text = word_span_text(w, i, a);
        c.first = i;
        // The last attempt starts at a, so the cut takes the earlier attempts and any words
        // between them. At least two attempts were found, so a is above i and the subtraction
        // cannot wrap.
        c.last = a - 1;
        c.window = L;
        c.count = count;
        found.push_back(std::move(c));
        continue;
      }
      // A near repeat: the next window reads almost the same.
      if (short_window) continue;
      auto V = non_empty(norm, i + L, L);
      if (V.empty()) continue;
      const double pause = w[i + L].s - w[i + L - 1].e;
      // The negated comparison also refuses a NaN pause, and the similarity test below works the
      // same way.
      if (!(pause <= kLongestPause)) continue;
      const double sim = word_list_similarity(non_empty(norm, i, L), V);
      // The setting can only tighten this limit: 0.90 still asks for 0.93, while 0.97 asks for
      // 0.97.
      if (!(sim >= std::max(stutterSim, 0.93))) continue;
      if (L <= 2 && !(i + 2 * L < n)) continue;
      StutterCandidate c;
      c.text = word_span_text(w, i, i + L);
      c.first = i;
      c.last = i + L - 1;
      c.window = L;
      c.similarity = round_decimals(sim, 3);
      c.gap = round_decimals(pause, 3);
      c.count = 2;
      c.exact = false;
      found.push_back(std::move(c));
    }
  }
  return found;
}

// The quietest point near a cut's end, pulled towards the midpoint of the pause.
double quiet_end(const SpeechLevels& lv, double x0, double x1, double mid) {
  const auto& levels = lv.levels;
  const std::int64_t m = static_cast<std::int64_t>(levels.size());
  if (!(x1 - x0 >= 0.05) || m == 0 || !(lv.hop > 0)) return mid;
  const double hop = lv.hop;
  // Half the averaging width in frames: at a hop of 0.02, 0.015 / 0.02 = 0.75 rounds to 1, so each
  // point averages the frame before it and its own. The limits on from and to keep f - h and f + h
  // inside the levels.
  const std::int64_t h = std::max<std::int64_t>(static_cast<std::int64_t>(std::nearbyint(0.015 / hop)), 1);
  const std::int64_t from = std::max(static_cast<std::int64_t>(std::trunc(x0 / hop)), h);
  const std::int64_t to = std::min(static_cast<std::int64_t>(std::trunc(x1 / hop)) + 1, m - h);
  double best_cost = INFINITY;
  std::optional<std::int64_t> best;
  for (std::int64_t f = from; f < to; ++f) {
    double sum = 0;
    for (std::int64_t k = f - h; k < f + h; ++k) sum += levels[static_cast<std::size_t>(k)];
    // Distance from the midpoint costs 12 dB per second, so a point 0.1 s away must be about 1.2
    // dB quieter than the midpoint to win.
    double cost = sum / static_cast<double>(2 * h) + 12.0 * std::fabs(static_cast<double>(f) * hop - mid);
    if (!best || cost < best_cost) {
      best_cost = cost;
      best = f;
    }
  }
  return best ? static_cast<double>(*best) * hop : mid;
}

}  // namespace

// Each word's own leading space is trimmed first, so the words stand one space apart
// ("we can um we can"), not two.
std::string word_span_text(const std::vector<TranscriptWord>& words, std::size_t from, std::size_t to) {
  std::string s;
  for (std::size_t k = from; k < to && k < words.size(); ++k) {
    std::string w = trim_text(words[k].w);
    if (w.empty()) continue;
    if (!s.empty()) s += ' ';
    s += w;
  }
  return s;
}

// Both ends of the range are included, unlike in word_span_text. A word counts as kept if its
// normalised text occurs anywhere in kept, and empty entries cannot be lost.
bool has_lost_word(const std::vector<std::string>& norm, std::size_t first, std::size_t last,
                   const std::vector<std::string>& kept) {
  for (std::size_t k = first; k <= last && k < norm.size(); ++k) {
    if (norm[k].empty()) continue;
    if (std::find(kept.begin(), kept.end(), norm[k]) == kept.end()) return true;
  }
  return false;
}

std::vector<PlanItem> stutter_cuts(const std::vector<TranscriptWord>& w, const std::vector<std::string>& norm,
                                   const SpeechLevels* levels, double stutterSim, std::uint64_t stutterMinWords) {
  const std::size_t n = std::min(w.size(), norm.size());
  auto candidates = find_candidates(w, norm, stutterSim, stutterMinWords);

  // Selection: exact first, then longer windows, more attempts, higher similarity, earlier.
  std::stable_sort(candidates.begin(), candidates.end(), [](const StutterCandidate& x, const StutterCandidate& y) {
    if (x.exact != y.exact) return x.exact;
    if (x.window != y.window) return x.window > y.window;
    if (x.count != y.count) return x.count > y.count;
    if (x.similarity != y.similarity) return x.similarity > y.similarity;
    return x.first < y.first;
  });
  std::unordered_set<std::size_t> claimed;
  std::vector<StutterCandidate> selected;
  for (auto& c : candidates) {
    bool free = true;
    // The claim includes the attempt that stays, so no other candidate can cut the copy this one
    // relies on. Better-ranked candidates claim first, and a later one that shares even one word
    // is dropped whole.
    for (std::size_t k = c.first; k <= c.last + c.window && free; ++k) free = !claimed.count(k);
    if (!free) continue;
    for (std::size_t k = c.first; k <= c.last + c.window; ++k) claimed.insert(k);
    selected.push_back(std::move(c));
  }

  // Lost-word check: a cut must not take away a word that is said nowhere else.
  std::unordered_set<std::size_t> cut;
  for (const auto& c : selected)
    for (std::size_t k = c.first; k <= c.last; ++k) cut.insert(k);
  // Words of all the selected cuts are left out at once, so two cuts cannot each rely on a copy
  // that the other removes.
  std::vector<std::string> kept;
  for (std::size_t k = 0; k < n; ++k)
    if (!cut.count(k)) kept.push_back(norm[k]);
  std::vector<StutterCandidate> survivors;
  for (auto& c : selected) {
    if (!has_lost_word(norm, c.first, c.last, kept)) {
      survivors.push_back(std::move(c));
      continue;
    }
    if (c.last + 1 < c.window) continue;  // first' would be negative
    // Falls back to cutting only the window right before the surviving attempt. In "we can um we
    // can we can" the cut of words 0 to 4 would lose "um"; with last 4 and window 2 it shrinks to
    // words 3 to 4.
    const std::size_t first2 = c.last + 1 - c.window;
    if (first2 < c.first) continue;
    if (has_lost_word(norm, first2, c.last, kept)) continue;
    c.first = first2;
    survivors.push_back(std::move(c));
  }
  std::stable_sort(survivors.begin(), survivors.end(),
                   [](const StutterCandidate& x, const StutterCandidate& y) { return x.first < y.first; });

  std::vector<PlanItem> items;
  for (const auto& c : survivors) {
    if (c.last >= n || c.first >= n) continue;
    double start = std::max(w[c.first].s - 0.06, 0.0);
    // The cut ends in the pause before the next word. If the last cut word ends at 1.20 and the
    // next starts at 1.40, the midpoint is 1.30 and the search for quiet covers 1.08 to 1.52.
    double next = c.last + 1 < n ? w[c.last + 1].s : w[c.last].e;
    double mid = (w[c.last].e + next) / 2;
    double end = mid;
    if (levels) end = quiet_end(*levels, w[c.last].e - 0.12, next + 0.12, mid);
    if (end - start < 0.08) continue;
    PlanItem item;
    item.text = c.text;
    item.start = round_decimals(start, 3);
    item.end = round_decimals(end, 3);
    item.score = c.similarity;
    item.gap = c.gap;
    item.words = c.window;
    items.push_back(std::move(item));
  }
  return items;
}

// Extras go in as they are, while lookups use the output of normalize_word, so an extra matches
// only if it is already in that form.
std::set<std::string> filler_word_set(const std::vector<std::string>& extra) {
  std::set<std::string> set = {"um", "umm", "uhm", "uh", "uhh", "uhhh", "er", "err", "erm",
                               "ah", "ahh", "eh", "hm", "hmm", "mm", "mmm", "mhm"};
  for (const auto& e : extra)
    if (!e.empty()) set.insert(e);
  return set;
}

// A word that normalises to nothing makes the answer false, since the set holds no empty entry.
bool all_fillers(const std::vector<TranscriptWord>& words, const std::vector<std::string>& extra) {
  if (words.empty()) return false;
  auto set = filler_word_set(extra);
  for (const auto& w : words)
    if (!set.count(normalize_word(w.w))) return false;
  return true;
}

namespace {

// Index of the last span ending strictly before t, if any.
std::optional<std::size_t> last_span_ending_before(const SpeechLevels& lv, double t) {
  auto it = std::lower_bound(lv.ends.begin(), lv.ends.end(), t);
  if (it == lv.ends.begin()) return std::nullopt;
  return static_cast<std::size_t>(it - lv.ends.begin()) - 1;
}

// Index of the first span starting at or after t, if any.
std::optional<std::size_t> first_span_starting_from(const SpeechLevels& lv, double t) {
  auto it = std::lower_bound(lv.starts.begin(), lv.starts.end(), t);
  if (it == lv.starts.end()) return std::nullopt;
  return static_cast<std::size_t>(it - lv.starts.begin());
}

}  // namespace

std::vector<PlanItem> filler_cuts(const std::vector<TranscriptWord>& words, const SpeechLevels& lv,
                                  const std::vector<std::string>& extra, double squeezeTo) {
  std::vector<PlanItem> items;
  auto set = filler_word_set(extra);
  // One index is used for spans, starts and ends alike, so lists of different lengths give no
  // cuts.
  if (set.empty() || lv.starts.size() != lv.spans.size() || lv.ends.size() != lv.spans.size()) return items;
  for (const auto& w : words) {
    std::string norm = normalize_word(w.w);
    if (!set.count(norm)) continue;
    const double mid = (w.s + w.e) / 2;
    const std::size_t k =
        static_cast<std::size_t>(std::upper_bound(lv.starts.begin(), lv.starts.end(), mid) - lv.starts.begin());
    if (k == 0 || mid > lv.ends[k - 1]) continue;
    const double a = lv.spans[k - 1].start, b = lv.spans[k - 1].end;
    if (b - a > (w.e - w.s) + 0.3) continue;  // part of longer speech
    // Half of squeezeTo is left towards the speech on each side. With squeezeTo 0.2, a filler span
    // of 5.00 to 5.40 and earlier speech ending at 4.85, before is 4.95 and beats 4.90, so the cut
    // starts at 4.95; with no speech close behind, it ends at 5.50.
    const double g = std::max(squeezeTo, 0.0) / 2;
    auto prev = last_span_ending_before(lv, a);
    const double before = prev ? lv.ends[*prev] + g : g;
    auto next = first_span_starting_from(lv, b);
    const double after = next ? lv.starts[*next] - g : (lv.duration != 0 ? lv.duration : b) - g;
    const double cs = std::max(before, a - 0.1), ce = std::min(after, b + 0.1);
    if (ce - cs < 0.06) continue;
    PlanItem item;
    item.text = norm;
    item.kind = "filler";
    item.start = round_decimals(cs, 3);
    item.end = round_decimals(ce, 3);
    items.push_back(std::move(item));
  }
  return items;
}

TrimShape trim_shape(const CutOptions& o) {
  TrimShape t;
  t.lead = 2 * std::max(o.leadIn, 0.02);
  t.tail = std::max(o.tailOut, 0.05);
  // The start of a pause follows speech, so it gets the tail-out's share: leadIn 0.05 and tailOut
  // 0.12 give 0.12 / 0.17, about 0.71. Without any padding the split is even.
  t.head_share = o.leadIn + o.tailOut > 0 ? o.tailOut / (o.leadIn + o.tailOut) : 0.5;
  return t;
}

std::vector<PlanItem> squeeze_pauses(double start, double end, const SpeechLevels& lv, const CutOptions& o,
                                     const TrimShape& shape) {
  std::vector<std::pair<double, double>> pauses;
  auto j = std::lower_bound(lv.ends.begin(), lv.ends.end(), start);
  if (j == lv.ends.end()) {
    if (end - start > o.squeezeOver) pauses.emplace_back(start, end);
  } else {
    double cursor = start;
    // A span already running at start gives a negative gap and only moves the cursor to its end.
    // The max keeps the cursor from going back when spans overlap.
    for (auto k = static_cast<std::size_t>(j - lv.ends.begin()); k < lv.spans.size() && lv.spans[k].start < end; ++k) {
      if (lv.spans[k].start - cursor > o.squeezeOver) pauses.emplace_back(cursor, lv.spans[k].start);
      cursor = std::max(cursor, lv.spans[k].end);
    }
    if (end - cursor > o.squeezeOver) pauses.emplace_back(cursor, end);
  }
  std::vector<PlanItem> items;
  for (const auto& [a, b] : pauses) {
    const double len = b - a;
    const double keep = std::min(o.squeezeTo, len);
    // With a pause of 1.0 s, squeezeTo 0.3 and a head share of 0.7, 0.21 s stays at the front and
    // 0.09 s at the back, so 0.70 s is cut. If squeezeTo covers the whole pause, the cut is empty
    // and is skipped below.
    const double head = shape.head_share * keep;
    const double cs = a + head, ce = b - (keep - head);
    if (ce - cs < 0.05) continue;
    PlanItem item;
    item.kind = "pause";
    item.start = round_decimals(cs, 3);
    item.end = round_decimals(ce, 3);
    item.was = round_decimals(len, 3);
    items.push_back(std::move(item));
  }
  return items;
}

std::size_t frame_index(const SpeechLevels& lv, double t) {
  const std::size_t m = lv.levels.size();
  if (m == 0 || !(lv.hop > 0)) return 0;
  double f = std::nearbyint(t / lv.hop);
  // The range is tested on the double, since converting a negative, NaN or too large value to an
  // integer is undefined.
  if (!(f > 0)) return 0;
  if (f >= static_cast<double>(m - 1)) return m - 1;
  return static_cast<std::size_t>(f);
}

namespace {

// The quiet level near frame i: 4 dB under the threshold, or 2 dB over the local floor.
double quiet_level(const SpeechLevels& lv, std::size_t i, double floor) {
  const std::size_t m = lv.levels.size();
  const std::size_t lo = i >= 25 ? i - 25 : 0, hi = std::min(i + 25, m);
  double local = INFINITY;
  for (std::size_t k = lo; k < hi; ++k) local = std::min(local, lv.levels[k]);
  local = std::max(local, floor);
  // The higher of the two wins: with a threshold of -45 and a local minimum of -55, -49 beats -53.
  return std::max(lv.threshold_db - 4.0, local + 2.0);
}

}  // namespace

LineCuts line_cuts(const Utterance& u, const CutOptions& o, SpeechLevels* levels) {
  LineCuts out;
  const bool has_words = !u.words.empty();
  std::vector<std::string> norms;
  for (const auto& w : u.words) norms.push_back(normalize_word(w.w));

  if (o.optStutter && has_words)
    out.items = stutter_cuts(u.words, norms, levels, o.stutterSim, o.stutterMinWords);
  bool fillers_ran = false;
  // Fillers need the speech spans, so without levels only stutters are cut and all_fillers stays
  // false.
  if (o.optFillers && levels && has_words) {
    auto f = filler_cuts(u.words, *levels, o.fillerWords, o.squeezeTo);
    out.items.insert(out.items.end(), f.begin(), f.end());
    fillers_ran = true;
  }
  for (auto& item : out.items) item.utt = u.i;
  out.all_fillers = fillers_ran && !out.items.empty() && all_fillers(u.words, o.fillerWords);

  double start = u.start, end = u.end;
  if (!levels) {
    start = u.start - o.padIn;
    end = u.end + o.padOut;
  } else {
    SpeechLevels& lv = *levels;
    const double s = snap_to_speech(lv, u.start, 0.6, SpeechSide::start);
    const double e = snap_to_speech(lv, u.end, 0.6, SpeechSide::end);
    // When snapping leaves almost nothing, the utterance's own times are used, with neither edge
    // search nor pause squeezing.
    if (e - s < 0.08) {
      start = u.start;
      end = u.end;
    } else {
      const TrimShape shape = trim_shape(o);
      start = s;
      end = e;
      const std::size_t m = lv.levels.size();
      if (m > 0 && lv.hop > 0) {
        const double hop = lv.hop;
        const double floor = noise_floor_db(lv);
        const auto le = [&](std::size_t f) { return lv.levels[f]; };

        // Lead-in: back from the speech start to where it is quiet, within the lead.
        const std::size_t i = frame_index(lv, s);
        const double quiet_i = quiet_level(lv, i, floor);
        const std::int64_t lead_frames = static_cast<std::int64_t>(std::nearbyint(shape.lead / hop));
        const std::size_t lo = static_cast<std::size_t>(std::max<std::int64_t>(static_cast<std::int64_t>(i) - lead_frames, 0));
        double t = static_cast<double>(lo) * hop;
        // Two neighbouring frames must both be quiet, so a single dip does not stop the search.
        // With s at 2.00, a lead of 0.10 and a hop of 0.02, it runs from frame 100 down to 95;
        // quiet at 98 and 97 gives 1.96, and no quiet gives 1.90.
        for (std::size_t f = i; f > lo; --f) {
          if (le(f) <= quiet_i && le(f - 1) <= quiet_i) {
            t = static_cast<double>(f) * hop;
            break;
          }
        }
        auto prev = last_span_ending_before(lv, s);
        const double prev_end = prev ? lv.ends[*prev] : 0.0;
        // The quiet point may only move the start earlier, by at most the lead, and not into the
        // speech before it.
        start = std::max({std::min(s, t), s - shape.lead, prev_end, 0.0});

        // Tail-out: on from the speech end to where it is quiet, within the tail.
        const std::size_t j = frame_index(lv, e);
        const double quiet_j = quiet_level(lv, j, floor);
        const std::int64_t tail_frames = static_cast<std::int64_t>(std::nearbyint(shape.tail / hop));
        const std::size_t hi = static_cast<std::size_t>(
            std::min<std::int64_t>(static_cast<std::int64_t>(j) + tail_frames + 1, static_cast<std::int64_t>(m)));
        double t2 = std::min(lv.duration, static_cast<double>(hi - 1) * hop);
        for (std::size_t f = j; f + 1 < hi; ++f) {
          if (le(f) <= quiet_j && le(f + 1) <= quiet_j) {
            t2 = static_cast<double>(f) * hop;
            break;
          }
        }
        auto next = first_span_starting_from(lv, e);
        const double next_start = next ? lv.starts[*next] : (lv.duration != 0 ? lv.duration : e);
        // Mirrors the start: no earlier than the speech end unless the next speech or the end of
        // the recording comes first, and at most the tail beyond it.
        end = std::min({std::max(e, t2), e + shape.tail, next_start});
      }
      if (o.squeezeOver > 0) {
        out.pauses = squeeze_pauses(start, end, lv, o, shape);
        for (auto& p : out.pauses) p.utt = u.i;
      }
      start = round_decimals(start, 3);
      end = round_decimals(end, 3);
    }
  }

  if (out.all_fillers) return out;
  // These pointers refer into out.items and out.pauses, so neither vector may change until the
  // loop below is done.
  std::vector<const PlanItem*> cuts;
  for (const auto& item : out.items) cuts.push_back(&item);
  for (const auto& item : out.pauses) cuts.push_back(&item);
  std::stable_sort(cuts.begin(), cuts.end(), [](const PlanItem* a, const PlanItem* b) { return a->start < b->start; });
  double cursor = start;
  for (const PlanItem* c : cuts) {
    if (c->end <= cursor || c->start >= end) continue;
    // Remainders under 0.25 s are dropped along with the cuts around them. For a line of 0 to 5
    // with cuts at 1.0 to 1.5 and 1.6 to 2.0, the 0.1 s between them goes, leaving 0 to 1.0 and
    // 2.0 to 5.
    if (c->start - cursor >= 0.25) out.keep.emplace_back(cursor, c->start);
    cursor = std::max(cursor, c->end);
  }
  if (end - cursor >= 0.25) out.keep.emplace_back(cursor, end);
  // If nothing long enough remains, the whole line is kept, so an empty keep list comes only with
  // all_fillers.
  if (out.keep.empty()) out.keep.emplace_back(start, end);
  for (auto& [a, b] : out.keep) {
    a = round_decimals(a, 3);
    b = round_decimals(b, 3);
  }
  return out;
}

}  // namespace snipora::cut
