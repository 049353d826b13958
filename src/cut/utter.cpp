/*
 * Turns a flat list of timed words into spoken lines and finds the places where the speaker starts
 * over. The words are first grouped by pauses, then pieces of one sentence are joined again, then
 * lines are cut at re-takes, and last the very short lines are dropped. The order matters: the
 * re-take steps look inside lines that the joining step may have made longer. Lines that are made,
 * joined or cut go through build_utterance, so their text, times and scores match their words.
 * Each cut also leaves a RetakeSplit record, which stays even if a resulting line is dropped.
 */
#include "cut/utter.h"

#include <algorithm>
#include <cmath>

#include "common/utf8.h"
#include "cut/difflib.h"
#include "cut/text.h"

namespace snipora::cut {
namespace {

// Adds no spaces between words: they carry their own leading space, and only the outer ones are
// trimmed. A `to` beyond the list is cut to its end.
std::string joined_text(const std::vector<TranscriptWord>& words, std::size_t from, std::size_t to) {
  std::string s;
  for (std::size_t k = from; k < to && k < words.size(); ++k) s += words[k].w;
  return trim_text(s);
}

// Looks only at the last character after trimming, so a stop followed by a closing quote does not
// count. Besides the ASCII marks it knows the danda, the ellipsis, the ideographic full stop and
// the full-width exclamation and question marks.
bool ends_sentence(const std::string& text) {
  std::string t = trim_text(text);
  if (t.empty()) return false;
  auto cs = char_vector(t);
  switch (cs.back()) {
    case U'.': case U'?': case U'!': case 0x0964: case 0x2026: case 0x3002: case 0xFF01: case 0xFF1F:
      return true;
    default:
      return false;
  }
}

// Normalised forms of words[from..to), empty ones left out.
std::vector<std::string> normalised_list(const std::vector<std::string>& norms, std::size_t from, std::size_t to) {
  // The result can be shorter than the range, so callers check its size before comparing.
  std::vector<std::string> out;
  for (std::size_t k = from; k < to && k < norms.size(); ++k)
    if (!norms[k].empty()) out.push_back(norms[k]);
  return out;
}

// Needs from + n to be within the list; callers keep to this by taking n from the smaller list
// size.
std::vector<std::string> slice(const std::vector<std::string>& v, std::size_t from, std::size_t n) {
  return std::vector<std::string>(v.begin() + static_cast<std::ptrdiff_t>(from),
                                  v.begin() + static_cast<std::ptrdiff_t>(from + n));
}

// Splits one line at its hidden re-takes; records them.
void split_line(const Utterance& line, const CutOptions& o, std::vector<Utterance>& out,
                std::vector<RetakeSplit>& splits) {
  const auto& w = line.words;
  const std::size_t n = w.size();
  // A cut needs two words on each side, so a line of fewer than four cannot be split.
  if (n < 4) {
    out.push_back(line);
    return;
  }
  std::vector<std::string> norms;
  for (const auto& word : w) norms.push_back(normalize_word(word.w));
  std::vector<std::size_t> points;
  std::size_t start = 0;
  for (std::size_t k = 1; k < n; ++k) {
    // Counts from the last cut, not from the start of the line, so each take keeps at least two
    // words. `start` is always below k, so the unsigned subtraction cannot wrap.
    if (k - start < 2 || n - k < 2) continue;
    double pause = w[k].s - w[k - 1].e;
    if (!(pause >= o.retakeGap)) continue;
    if (!(w[k - 1].e - w[start].s >= 0.28) || !(w[n - 1].e - w[k].s >= 0.28)) continue;
    // At most four words after the pause are compared, so m below is at most 4 while `before`
    // holds the whole current take.
    auto after = normalised_list(norms, k, std::min(n, k + 4));
    auto before = normalised_list(norms, start, k);
    if (after.size() < 2 || before.size() < 2) continue;
    const std::size_t m = std::min(before.size(), after.size());
    double best = 0;
    std::string kind;
    // "top" asks whether the words after the pause open like the current take did.
    double top = word_list_similarity(slice(before, 0, m), slice(after, 0, m));
    if (top > 0) {
      best = top;
      kind = "top";
    }
    // "echo" asks whether the take's last L words are said again after the pause. With "we go to
    // the" before and "to the shop now" after, L = 2 compares "to the" with "to the" and scores 1.
    // An echo must beat the best score so far, so a tie stays "top".
    for (std::size_t L = 2; L <= m; ++L) {
      double echo = word_list_similarity(slice(before, before.size() - L, L), slice(after, 0, L));
      if (echo > best) {
        best = echo;
        kind = "echo";
      }
    }
    if (best >= o.retakeSim) {
      RetakeSplit sp;
      sp.kind = kind;
      sp.before = utf8_head(joined_text(w, start, k), 70);
      sp.after = utf8_head(joined_text(w, k, n), 70);
      sp.at = round_decimals(w[k].s, 3);
      sp.gap = round_decimals(pause, 3);
      sp.score = round_decimals(best, 3);
      splits.push_back(std::move(sp));
      points.push_back(k);
      // Later pauses are compared with the newest take only, so a third attempt is measured
      // against the second.
      start = k;
    }
  }
  if (points.empty()) {
    out.push_back(line);
    return;
  }
  std::size_t from = 0;
  // The line's length closes the last piece: 10 words with cuts at 4 and 7 give 0 to 4, 4 to 7 and
  // 7 to 10.
  points.push_back(n);
  for (std::size_t p : points) {
    Utterance piece = build_utterance(std::vector<TranscriptWord>(w.begin() + static_cast<std::ptrdiff_t>(from),
                                                                  w.begin() + static_cast<std::ptrdiff_t>(p)));
    piece.fromSplit = true;
    out.push_back(std::move(piece));
    from = p;
  }
}

// Splits `line` where its last words start `next` again; records the split.
void restarted_tail(const Utterance& line, const Utterance& next, const CutOptions& o, std::vector<Utterance>& out,
                    std::vector<RetakeSplit>& splits) {
  const auto& w = line.words;
  const std::size_t n = w.size();
  std::vector<std::string> next_norms;
  for (const auto& word : next.words)
    if (auto nw = normalize_word(word.w); !nw.empty()) next_norms.push_back(nw);
  // The next line must begin at or after this one's end and within the window; otherwise its
  // opening is not taken as a restart of this tail.
  if (n < 4 || next_norms.size() < 2 || next.start - line.end > o.false_start_window || next.start < line.end) {
    out.push_back(line);
    return;
  }
  std::vector<std::string> norms;
  for (const auto& word : w) norms.push_back(normalize_word(word.w));
  for (std::size_t q = 2; q + 2 <= n; ++q) {
    const double pause = w[q].s - w[q - 1].e;
    // A pause of o.gap normally starts a new line in group_utterances, so one found here comes
    // from joined sentence pieces. A shorter pause is enough when the word before it ends a
    // sentence.
    if (!(pause >= o.gap || (pause >= o.retakeGap && ends_sentence(w[q - 1].w)))) continue;
    if (!(w[q - 1].e - w[0].s >= 0.28) || !(w[n - 1].e - w[q].s >= 0.28)) continue;
    auto tail = normalised_list(norms, q, n), head = normalised_list(norms, 0, q);
    if (tail.size() < 2 || head.size() < 2) continue;
    // Compares up to four words of the tail with the next line's opening. For "That works fine.
    // Now we" followed by "Now we open it", q = 3 leaves a tail of two words, so m is 2 and "Now
    // we" meets "Now we".
    const std::size_t m = std::min<std::size_t>({4, tail.size(), next_norms.size()});
    const double score = word_list_similarity(slice(tail, 0, m), slice(next_norms, 0, m));
    if (score < o.retakeSim) continue;
    RetakeSplit sp;
    sp.kind = "echo";
    sp.before = utf8_head(joined_text(w, 0, q), 70);
    sp.after = utf8_head(joined_text(w, q, n), 70);
    sp.at = round_decimals(w[q].s, 3);
    sp.gap = round_decimals(pause, 3);
    sp.score = round_decimals(score, 3);
    splits.push_back(std::move(sp));
    // The first fitting pause wins and the function returns, so a line is cut at most once here,
    // into head and tail.
    for (auto [from, to] : {std::pair<std::size_t, std::size_t>{0, q}, {q, n}}) {
      Utterance piece = build_utterance(std::vector<TranscriptWord>(w.begin() + static_cast<std::ptrdiff_t>(from),
                                                                    w.begin() + static_cast<std::ptrdiff_t>(to)));
      piece.fromSplit = true;
      out.push_back(std::move(piece));
    }
    return;
  }
  out.push_back(line);
}

}  // namespace

// Compares the joined characters rather than whole words, so lists that differ by a few letters
// can still score high.
double word_list_similarity(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  if (a.empty() || b.empty()) return 0.0;
  auto join = [](const std::vector<std::string>& v) {
    std::string s;
    for (std::size_t k = 0; k < v.size(); ++k) {
      if (k) s += ' ';
      s += v[k];
    }
    return s;
  };
  std::string ja = join(a), jb = join(b);
  if (ja == jb) return 1.0;
  return sequence_ratio(ja, jb);
}

double char_sequence_ratio(const std::vector<char32_t>& a, const std::vector<char32_t>& b) {
  return find_matching_blocks(build_match_index(a, b));
}

Utterance build_utterance(std::vector<TranscriptWord> words) {
  Utterance u;
  const std::size_t n = words.size();
  u.nwords = n;
  if (n == 0) {
    u.words = std::move(words);
    return u;
  }
  for (const auto& w : words) u.text += w.w;
  u.text = trim_text(u.text);
  const double first_s = words.front().s, last_e = words.back().e;
  u.start = round_decimals(first_s, 3);
  u.end = round_decimals(last_e, 3);
  // Taken from the unrounded times, so it can differ from end minus start: 1.0004 to 2.0006 is
  // stored as 1.0 and 2.001, but the duration is 1.0.
  const double dur = last_e - first_s;
  u.dur = round_decimals(dur, 3);
  std::vector<double> probs, pauses;
  // NaN means no probability seen yet. A NaN word is passed over for the minimum but makes the
  // mean, conf, NaN.
  double minp = std::nan("");
  for (const auto& w : words) {
    double p = w.prob();
    probs.push_back(p);
    if (!std::isnan(p) && (std::isnan(minp) || p < minp)) minp = p;
  }
  u.conf = round_decimals(compensated_sum(probs) / static_cast<double>(n), 4);
  u.minconf = round_decimals(minp, 4);
  for (std::size_t k = 1; k < n; ++k) {
    // A pause over 0.25 s counts in full, not just its excess: pauses of 0.2, 0.3 and 0.5 give
    // 0.8.
    double pause = words[k].s - words[k - 1].e;
    if (pause > 0.25) pauses.push_back(pause);
  }
  u.hesitation = pauses.empty() ? 0.0 : round_decimals(compensated_sum(pauses), 3);
  // Very short lines get a rate of 0, which also keeps a zero duration out of the division.
  u.rate = dur > 0.2 ? round_decimals(static_cast<double>(n) / dur, 2) : 0.0;
  u.words = std::move(words);
  return u;
}

UtteranceGrouping group_utterances(const std::vector<TranscriptWord>& words, const CutOptions& o) {
  UtteranceGrouping out;
  if (words.empty()) return out;

  // 1. Grouping by pauses and segment changes.
  std::vector<Utterance> lines;
  std::vector<TranscriptWord> group{words[0]};
  for (std::size_t k = 1; k < words.size(); ++k) {
    const auto& prev = words[k - 1];
    const auto& w = words[k];
    double pause = w.s - prev.e;
    bool new_line = pause >= o.gap;
    // A segment change breaks the line at a shorter pause than o.gap. A word without a segment
    // never causes this break, but a word with one after a word without does.
    if (!new_line && w.seg && (!prev.seg || *prev.seg != *w.seg) && pause >= 0.14) new_line = true;
    if (new_line) {
      lines.push_back(build_utterance(std::move(group)));
      // The group was moved from, so it is cleared to be surely empty before the next word.
      group.clear();
    }
    group.push_back(w);
  }
  lines.push_back(build_utterance(std::move(group)));
  for (std::size_t k = 0; k < lines.size(); ++k) lines[k].i = k;

  // 2. Sentence pieces that a short pause cut apart, when the transcript is punctuated.
  if (o.rejoin_pieces && lines.size() >= 2) {
    std::size_t enders = 0;
    for (const auto& l : lines) enders += ends_sentence(l.text) ? 1 : 0;
    // At least one line in six must end a sentence, so 12 lines need 2. Without this test an
    // unpunctuated transcript would be joined wherever the pauses and sizes allow, since no line
    // would look finished.
    if (6 * enders >= lines.size()) {
      std::vector<Utterance> joined;
      for (auto& line : lines) {
        if (joined.empty()) {
          joined.push_back(std::move(line));
          continue;
        }
        Utterance& prev = joined.back();
        // `append` means the line stays on its own. It does so after a finished sentence, across
        // an overlap or long pause, or when the joined line would exceed 24 s or 90 words.
        bool append = ends_sentence(prev.text);
        double pause = line.start - prev.end;
        if (!append && (pause < 0 || pause > o.rejoin_max_pause)) append = true;
        if (!append && line.end - prev.start > 24.0) append = true;
        if (!append && prev.nwords + line.nwords > 90) append = true;
        if (!append) {
          auto A = char_vector(split_words(prev.text));
          auto B = char_vector(split_words(line.text));
          if (!A.empty() && !B.empty()) {
            // Lines with similar openings are kept apart because the second may be a new take. The
            // compared length follows the earlier line: 40 characters give 28, while 5 give 8, of
            // which only 5 exist on that side.
            std::size_t w = std::clamp<std::size_t>(A.size(), 8, 28);
            std::vector<char32_t> ha(A.begin(), A.begin() + static_cast<std::ptrdiff_t>(std::min(A.size(), w)));
            std::vector<char32_t> hb(B.begin(), B.begin() + static_cast<std::ptrdiff_t>(std::min(B.size(), w)));
            if (char_sequence_ratio(ha, hb) >= o.retakeSim) append = true;
          }
        }
        if (append) {
          joined.push_back(std::move(line));
        } else {
          auto all = prev.words;
          all.insert(all.end(), line.words.begin(), line.words.end());
          // The joined line replaces the earlier one in place, so the next line is tested against
          // the whole of it.
          prev = build_utterance(std::move(all));
        }
      }
      lines = std::move(joined);
      for (std::size_t k = 0; k < lines.size(); ++k) lines[k].i = k;
    }
  }

  // 3. Re-takes hidden inside a line.
  if (o.optRetake) {
    std::vector<Utterance> split;
    for (const auto& line : lines) split_line(line, o, split, out.splits);
    lines = std::move(split);
  }

  // 3b. Words at the end of a line that the next line starts again, after a real pause or a
  // full stop: a start given up and run on from the sentence before. They become a line of
  // their own, so that only they go as the earlier take.
  if (o.optRetake) {
    std::vector<Utterance> split;
    for (std::size_t k = 0; k < lines.size(); ++k) {
      if (k + 1 < lines.size()) restarted_tail(lines[k], lines[k + 1], o, split, out.splits);
      else split.push_back(lines[k]);
    }
    lines = std::move(split);
    // The second pass adds its records after those of the first, so they are put back in time
    // order.
    std::stable_sort(out.splits.begin(), out.splits.end(),
                     [](const RetakeSplit& a, const RetakeSplit& b) { return a.at < b.at; });
  }

  // 4. Lines too short to matter; 5. numbering.
  for (auto& line : lines)
    if (!(line.dur < o.min_line_dur)) out.utterances.push_back(std::move(line));
  // Numbering comes after the short lines are dropped, so i equals the position in the returned
  // list.
  for (std::size_t k = 0; k < out.utterances.size(); ++k) out.utterances[k].i = k;
  return out;
}

}  // namespace snipora::cut
