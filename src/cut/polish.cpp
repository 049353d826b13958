/*
 * Looks for repeats and broken pieces left in a first cut and returns the time ranges to take out.
 * run_polish places the transcript's words into clips, applies fixed restart rules, then asks a
 * model in up to two passes, with overlapping batches on threads. An edit from either source only
 * sets `removed` marks on words, through accept_polish_edit, which holds all of them to one shared
 * time budget. Words stay in place, so indices remain valid throughout, and removal_ranges finally
 * turns the marks into times.
 */
#include "cut/polish.h"

#include <utf8proc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <thread>

#include "common/utf8.h"
#include "cut/text.h"
#include "cut/words.h"

namespace snipora::cut {
namespace {

// Largest share of the clips' total length that may go: 30 s out of 100 s, rules and model
// together.
constexpr double kBudgetShare = 0.3;
constexpr double kWordSearchBack = 5.0;
constexpr std::size_t kBatchClips = 110;
// Must stay smaller than kBatchClips, or the next batch would not start further on and the loop in
// run_model_pass would not end. The shared clips let a repeat across a batch border be seen whole.
constexpr std::size_t kBatchOverlap = 16;
constexpr std::size_t kAlikeLookahead = 12;
constexpr std::size_t kAlikeKept = 40;
// How many clips away the take named in `kept` may be before model_edit_plausible stops accepting
// it as a reason.
constexpr std::size_t kKeptClipReach = 14;

// Counts characters, not bytes, so the length limits below treat accented and non-Latin words
// fairly.
std::size_t char_count(std::string_view s) { return char_vector(s).size(); }

char32_t last_char(std::string_view s) {
  auto cs = char_vector(s);
  return cs.empty() ? 0 : cs.back();
}

// Accepts whole JSON numbers only: 3 passes, while 3.0, "3" and null do not. Unsigned values too
// large for the result are capped rather than wrapped to a negative.
std::optional<std::int64_t> plain_integer(const json& v) {
  if (v.is_number_unsigned()) {
    auto u = v.get<std::uint64_t>();
    return u > static_cast<std::uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<std::int64_t>(u);
  }
  if (v.is_number_integer()) return v.get<std::int64_t>();
  return std::nullopt;
}

// Pauses between words still count; only the time of the removed words themselves is taken off.
double kept_duration(const PolishClip& clip) {
  double d = clip.end - clip.start;
  for (const auto& w : clip.words)
    if (w.removed) d -= w.end - w.start;
  return d;
}

}  // namespace

// ---- clips and the budget ----

std::vector<ClipWord> read_compact_words(const json& list) {
  std::vector<ClipWord> out;
  if (!list.is_array()) return out;
  for (const auto& item : list) {
    if (!item.is_object()) continue;
    auto w = item.find("w"), s = item.find("s"), e = item.find("e");
    if (w == item.end() || s == item.end() || e == item.end()) continue;
    // An entry with a missing or mistyped field is skipped and the rest of the list is still used.
    if (!w->is_string() || !s->is_number() || !e->is_number()) continue;
    const auto& text = w->get_ref<const std::string&>();
    out.push_back(ClipWord{trim_text(text), normalize_word(text), s->get<double>(), e->get<double>(), false});
  }
  return out;
}

std::vector<PolishClip> build_clips(const json& keeps, const std::vector<ClipWord>& words) {
  std::vector<PolishClip> clips;
  if (!keeps.is_array()) return clips;
  for (const auto& item : keeps) {
    if (!item.is_object()) continue;
    auto s = item.find("start"), e = item.find("end");
    if (s == item.end() || e == item.end() || !s->is_number() || !e->is_number()) continue;
    PolishClip clip;
    clip.start = s->get<double>();
    clip.end = e->get<double>();
    // The binary search needs the words sorted by start. It begins 5 s before the clip because a
    // word can start ahead of the clip and still have its middle inside.
    auto it = std::lower_bound(words.begin(), words.end(), clip.start - kWordSearchBack,
                               [](const ClipWord& w, double t) { return w.start < t; });
    for (; it != words.end() && !(it->start > clip.end); ++it) {
      // A word belongs to the clip that holds its middle. For a clip of 10.0 to 12.0, a word from
      // 11.8 to 12.1 has its middle at 11.95 and is in.
      double m = (it->start + it->end) * 0.5;
      if (clip.start <= m && m <= clip.end) clip.words.push_back(*it);
    }
    // A clip without words is stored too, so it keeps its number and its length counts in the
    // budget.
    clips.push_back(std::move(clip));
  }
  return clips;
}

// Applies an edit whole or not at all: the indices and the budget are checked before the first
// word is marked. False leaves the clips unchanged.
bool accept_polish_edit(std::vector<PolishClip>& clips, const PolishEdit& edit, double reference) {
  if (edit.clip >= clips.size()) return false;
  auto& words = clips[edit.clip].words;
  for (std::size_t i : edit.words)
    if (i >= words.size()) return false;
  double removed = 0;
  for (const auto& clip : clips)
    for (const auto& w : clip.words)
      if (w.removed) removed += w.end - w.start;
  double edit_time = 0;
  for (std::size_t i : edit.words) edit_time += words[i].end - words[i].start;
  // With a reference of 60 s the limit is 18 s. If 17.5 s are gone, an edit of 0.4 s passes, and a
  // following one of 0.2 s would reach 18.1 and is refused. Edits handed in earlier therefore have
  // first claim on the budget.
  if (removed + edit_time > kBudgetShare * reference + 1e-9) return false;  // sums of decimals
  for (std::size_t i : edit.words) words[i].removed = true;
  return true;
}

// Gives positions in the full word list, in rising order, so callers can mark those words
// directly.
std::vector<std::size_t> kept_word_indices(const std::vector<ClipWord>& words) {
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < words.size(); ++i)
    if (!words[i].removed) out.push_back(i);
  return out;
}

std::string clip_text(const std::vector<ClipWord>& words, const std::vector<std::size_t>& indices) {
  return join_texts(words, indices);
}

// ---- restart rules ----

namespace {

bool inner_break_ends_sentence(const std::string& text) {
  if (text.empty()) return false;
  // A word trailing off in dots is a broken-off attempt, not a finished sentence, so it gets the
  // looser test in find_inner_restarts.
  if (text.size() >= 2 && text.compare(text.size() - 2, 2, "..") == 0) return false;
  switch (last_char(text)) {
    case U'!': case U',': case U'.': case U';': case U'?': case U':': case 0x0964:
      return true;
    default:
      return false;
  }
}

// Unlike the test above, a dash or trailing dots count here, since this asks only whether the
// speech pauses before the repeated tail.
bool trailing_break(const std::string& text) {
  if (text.empty()) return false;
  switch (last_char(text)) {
    case U'?': case U',': case U'.': case U'!': case U':': case U';': case 0x2014: case U'-':
      return true;
    default:
      return false;
  }
}

}  // namespace

// Finds a stretch of k words that is begun again right after itself, and removes the first
// attempt. In "we went to the we went to the shop", k = 3 matches nothing at the first word; k = 4
// matches four words, so the first four go. Works on all words of the clip, marked or not, so it
// is run before anything is removed.
std::vector<PolishEdit> find_inner_restarts(const PolishClip& clip, std::size_t index) {
  std::vector<PolishEdit> edits;
  const auto& w = clip.words;
  const std::size_t n = w.size();
  std::size_t i = 0;
  while (i < n) {
    std::optional<std::size_t> chosen;
    // Tries the shortest distance first and stops at the first that qualifies, so as little as
    // possible is cut.
    for (std::size_t k = 3; k <= 16 && k < n - i; ++k) {
      std::size_t m = 0;
      // The match may not run past the first attempt or the end of the clip. An empty norm ends
      // it, so two words without comparable text do not count as equal.
      const std::size_t span = std::min(k, n - i - k);
      while (m < span && !w[i + m].norm.empty() && w[i + m].norm == w[i + k + m].norm) ++m;
      // If the words just before both copies match as well, the repeat began further left, and a
      // cut from here would be shifted against it.
      if (i > 0 && m > 0 && w[i - 1].norm == w[i + k - 1].norm) continue;
      bool qualifies;
      if (inner_break_ends_sentence(w[i + k - 1].text)) {
        // After closing punctuation the stretch may be a complete sentence, so a partial match is
        // not enough: all k words must be said again.
        qualifies = m == k;
      } else {
        qualifies = m >= 4;
        // Three matching words are weak evidence when the attempt was longer. They count if they
        // have more than 11 characters together: "because everyone thinks" has 21 and passes, "so
        // it is" has 6 and does not.
        if (m == 3)
          qualifies = k == 3 || char_count(w[i].norm) + char_count(w[i + 1].norm) + char_count(w[i + 2].norm) > 11;
      }
      // At least as many words must follow as are removed, so a long attempt is not given up for a
      // shorter remainder.
      if (qualifies && n - i - k >= k) {
        chosen = k;
        break;
      }
    }
    if (chosen) {
      PolishEdit e{index, {}, std::nullopt};
      for (std::size_t t = 0; t < *chosen; ++t) e.words.push_back(i + t);
      edits.push_back(std::move(e));
      // Jumps over the removed words so that two edits never share one.
      i += *chosen;
    } else {
      ++i;
    }
  }
  return edits;
}

// Removes the clip's last words when they repeat something said earlier in it. In "they drove to
// the shop, they drove" a tail of three has no break before it, but the tail of two follows a
// comma and matches the start, so the last "they drove" goes.
std::optional<PolishEdit> find_trailing_restart(const PolishClip& clip, std::size_t index) {
  const auto kept = kept_word_indices(clip.words);
  const std::size_t n = kept.size();
  if (n < 4) return std::nullopt;
  auto norm = [&](std::size_t pos) -> const std::string& { return clip.words[kept[pos]].norm; };
  // Longest tail first, so a longer repeat is not cut only in part. At most half the kept words
  // are tried, which leaves room for the earlier copy.
  for (std::size_t L = std::min<std::size_t>(n / 2, 6); L >= 2; --L) {
    const std::size_t tail = n - L;
    // Two short words such as "and the" recur by chance, so a tail of two needs eight characters.
    if (L == 2 && char_count(norm(tail)) + char_count(norm(tail + 1)) < 8) continue;
    if (!trailing_break(clip.words[kept[tail - 1]].text)) continue;
    bool found = false;
    // The bound keeps the earlier copy from overlapping the tail.
    for (std::size_t s = 0; s + 2 * L <= n && !found; ++s) {
      bool same = true;
      for (std::size_t t = 0; t < L && same; ++t) same = norm(s + t) == norm(tail + t);
      found = same;
    }
    if (!found) continue;
    PolishEdit e{index, {}, std::nullopt};
    for (std::size_t t = tail; t < n; ++t) e.words.push_back(kept[t]);
    return e;
  }
  return std::nullopt;
}

// ---- applying model edits ----

bool model_edit_plausible(const std::vector<PolishClip>& clips, const PolishEdit& edit,
                          const std::set<std::size_t>& protected_clips, const std::string& language) {
  // Decides whether the text supports a model's edit. A few conditions refuse at once; after that
  // there are three separate grounds, and failing one only leads on to the next. The words must be
  // in rising order, because first and last are read as the ends of the run.
  if (edit.clip >= clips.size() || edit.words.empty()) return false;
  const auto& words = clips[edit.clip].words;
  // Refusing words already marked also discards the same edit arriving twice from overlapping
  // batches, which would otherwise count twice against the budget.
  for (std::size_t i : edit.words)
    if (i >= words.size() || words[i].removed) return false;
  const auto K = kept_word_indices(words);
  const std::size_t r = edit.words.size();
  // A clip that another edit relies on as the good take may lose only a little: three words out of
  // twelve are allowed, three out of eleven are not.
  if (protected_clips.count(edit.clip) && !(r <= 4 && K.size() >= 4 * r)) return false;

  // Said again right after the run?
  std::vector<std::size_t> following;
  for (std::size_t i : K)
    if (i > edit.words.back()) following.push_back(i);
  if (!following.empty()) {
    // Looks a little further than the run's own length, since the second try may be worded more
    // loosely.
    const std::size_t window = std::min(r + 8, following.size());
    auto in_window = [&](const std::string& norm) {
      for (std::size_t t = 0; t < window; ++t)
        if (words[following[t]].norm == norm) return true;
      return false;
    };
    std::size_t found = 0, long_misses = 0;
    for (std::size_t i : edit.words) {
      bool hit = in_window(words[i].norm);
      if (hit) ++found;
      // Longer words that do not return suggest that the run said something of its own. Three of
      // them rule out this ground, even after a clear restart.
      if (!hit && char_count(words[i].norm) >= 4) ++long_misses;
    }
    bool restart = false;
    if (r >= 2)
      for (std::size_t j = 0; j <= 7 && j + 1 < following.size() && !restart; ++j)
        restart = words[following[j]].norm == words[edit.words[0]].norm &&
                  words[following[j + 1]].norm == words[edit.words[1]].norm;
    // Whole-number form of a 70 percent test: for a run of ten words, seven must turn up in the
    // window.
    if ((restart || 10 * found >= 7 * r) && long_misses < 3) return true;
  }

  // Said properly in a clip nearby?
  if (edit.kept) {
    const std::size_t k = *edit.kept, c = edit.clip;
    // The indices are unsigned, so the smaller is taken from the larger to avoid wrapping.
    const std::size_t distance = k > c ? k - c : c - k;
    if (k != c && distance <= kKeptClipReach && k < clips.size()) {
      const std::string T = clip_text(words, edit.words);
      const std::string other = clip_text(clips[k].words, kept_word_indices(clips[k].words));
      if (text_similarity(T, other) >= 0.25 || text_containment(T, other) >= 0.5) return true;
    }
  }

  // Position in the clip.
  const bool all = edit.words == K;
  // Without a repeat as proof, a run under six words may go from either end of the clip, but not
  // from its middle. A longer run must be the whole clip and fail the language test.
  if (r < 6) return all || edit.words.front() == K.front() || edit.words.back() == K.back();
  return all && not_in_language(clip_text(words, K), language);
}

// ---- the stage ----

namespace {

struct PassResult {
  bool failed = false;
  std::vector<PolishEdit> edits;
};

PassResult run_model_pass(const std::vector<PolishClip>& clips, const std::vector<std::size_t>& live,
                          const std::vector<double>& offsets, const ModelAsk& ask, const std::string& language,
                          int pass) {
  PassResult out;
  const std::size_t n = live.size();
  if (n == 0) return out;
  std::vector<std::pair<std::size_t, std::size_t>> batches;
  // For 250 clips the batches are 0 to 110, 94 to 204 and 188 to 250, the end not included.
  for (std::size_t from = 0;;) {
    std::size_t to = std::min(n, from + kBatchClips);
    batches.emplace_back(from, to);
    if (to >= n) break;
    from = to - kBatchOverlap;
  }
  std::vector<PolishPassInput> inputs;
  inputs.reserve(batches.size());
  for (const auto& [from, to] : batches)
    inputs.push_back(PolishPassInput{language, live, offsets, clips, ask, pass, from, to});

  // Sized before the threads start, so each thread writes to its own slot without a lock. The
  // slots are read after the joins.
  std::vector<std::optional<Result<std::vector<PolishEdit>>>> results(batches.size());
  std::vector<std::thread> threads;
  bool start_failed = false;
  try {
    for (std::size_t b = 0; b < batches.size(); ++b)
      threads.emplace_back([&, b] { results[b] = polish_thread(inputs[b]); });
  } catch (...) {
    start_failed = true;  // the started threads are still joined below
  }
  // Destroying a thread that was not joined would end the program, so this also runs when starting
  // one failed.
  for (auto& t : threads) t.join();
  if (start_failed) {
    out.failed = true;
    return out;
  }
  for (auto& r : results) {
    // One failed batch discards the edits of the whole pass, so a pass is not applied to just part
    // of the video.
    if (!r || !r->ok()) {
      out.failed = true;
      out.edits.clear();
      return out;
    }
    for (auto& e : r->value()) out.edits.push_back(std::move(e));
  }
  return out;
}

}  // namespace

// Always returns an object with a `removals` list. Missing input gives an empty one, and a failed
// model pass keeps what was marked before it.
json run_polish(const json& keeps, const json& transcript, const ModelAsk& ask, const std::string& language,
                const PolishProgress& progress) {
  auto report = [&](const std::string& text) {
    if (progress) progress(text);
  };
  // A null value stands in for a missing list; both readers below turn it into an empty result.
  const json none;
  const json& word_list = transcript.is_object() && transcript.contains("words") ? transcript["words"] : none;
  std::vector<ClipWord> words = read_compact_words(word_list);
  // build_clips searches by start time and needs this order.
  std::stable_sort(words.begin(), words.end(), [](const ClipWord& a, const ClipWord& b) { return a.start < b.start; });
  const json& keep_list = keeps.is_object() && keeps.contains("keeps") ? keeps["keeps"] : none;
  std::vector<PolishClip> clips = build_clips(keep_list, words);

  // Measured once, before any removal, so the budget does not shrink as words go.
  double reference = 0;
  for (const auto& c : clips) reference += c.end - c.start;

  for (std::size_t c = 0; c < clips.size(); ++c) {
    // Inner restarts are marked first, because the trailing rule then looks only at the words that
    // are left.
    for (const auto& e : find_inner_restarts(clips[c], c)) accept_polish_edit(clips, e, reference);
    if (auto e = find_trailing_restart(clips[c], c)) accept_polish_edit(clips, *e, reference);
  }

  std::set<std::size_t> protected_clips;
  for (int pass = 0; pass < 2; ++pass) {
    std::vector<std::size_t> live;
    std::vector<double> offsets;
    double at = 0;
    for (std::size_t c = 0; c < clips.size(); ++c) {
      // Emptied clips are not sent, but `live` holds the original clip numbers, so a clip has the
      // same number in both passes. Offsets give the playing time with removed words taken out.
      if (kept_word_indices(clips[c].words).empty()) continue;
      live.push_back(c);
      offsets.push_back(at);
      at += kept_duration(clips[c]);
    }
    report(pass == 0 ? "reading " + std::to_string(live.size()) + " clips for repeats it left in"
                     : "a second read of the " + std::to_string(live.size()) + " clips left");
    PassResult result = run_model_pass(clips, live, offsets, ask, language, pass);
    // The loop ends, but earlier marks stand and still become removals.
    if (result.failed) break;
    std::size_t accepted = 0;
    for (const auto& e : result.edits) {
      // Checked one by one against the current marks, since an accepted edit changes what the next
      // is compared with. Plausibility comes first because accept_polish_edit marks the words as
      // soon as the budget allows.
      if (!model_edit_plausible(clips, e, protected_clips, language)) continue;
      if (!accept_polish_edit(clips, e, reference)) continue;
      ++accepted;
      // The clip named as the good take is guarded from now on, in the second pass too. Otherwise
      // two edits could each remove one take in favour of the other.
      if (e.kept && *e.kept != e.clip) protected_clips.insert(*e.kept);
    }
    // A second read is worth asking for only if the first changed the text.
    if (accepted == 0) break;
  }

  return json{{"removals", removal_ranges(clips)}};
}

// Neighbouring removed words become one range, so the pauses between them go as well.
json removal_ranges(const std::vector<PolishClip>& clips) {
  json removals = json::array();
  for (const auto& clip : clips) {
    const auto& w = clip.words;
    for (std::size_t i = 0; i < w.size();) {
      if (!w[i].removed) {
        ++i;
        continue;
      }
      std::size_t j = i;
      while (j + 1 < w.size() && w[j + 1].removed) ++j;
      double a, b;
      if (i == 0) {
        // At a clip's edge the range reaches the edge itself, so no silence is left where the
        // removed words were.
        a = clip.start;
      } else {
        const ClipWord& p = w[i - 1];
        // Leaves half of the pause after the last kept word, at most 0.08 s, so its ending is not
        // clipped. If that word ends at 4.00, a removed word starting at 4.10 gives 4.05, and one
        // starting at 4.40 gives 4.08.
        a = std::max(clip.start, std::min(w[i].start, p.end + std::min(0.08, std::max(0.0, w[i].start - p.end) * 0.5)));
      }
      if (j + 1 == w.size()) {
        b = std::max(clip.end, a);
      } else {
        const ClipWord& q = w[j + 1];
        // The same before the next kept word, with at most 0.06 s: removed speech ending at 5.80
        // and a word starting at 6.00 give 5.94. The outer max keeps the range from running
        // backwards.
        b = std::max(a, std::min(clip.end, std::max(w[j].end, q.start - std::min(0.06, std::max(0.0, q.start - w[j].end) * 0.5))));
      }
      // Ranges of 0.05 s or less are not reported, even though their words stay marked.
      if (b - a > 0.05) {
        json range = json::object();
        write_number_field(range, "a", a);
        write_number_field(range, "b", b);
        removals.push_back(std::move(range));
      }
      i = j + 1;
    }
  }
  return removals;
}

// ---- the polish pass ----

const std::string& polish_system_prompt() {
  // Built on first use, which the language makes safe when several batch threads arrive together.
  // The answer format must match what polish_pass reads: `edits`, `clip`, `keep` and `kept`.
  // `kind` and `why` are not read there.
  static const std::string prompt =
      "You are the editor of a talking-head YouTube video, doing the final clean-up pass on a first assembly. "
      "The assembly was cut automatically from a long recording in which the speaker often tried a line or a "
      "whole passage several times. Below is what remains after that first cut: one numbered clip per line, in "
      "play order, each with where it plays (m:ss). Read it the way the viewer will hear it, clip after clip.\n"
      "\n"
      "Take out what a professional editor would still take out:\n"
      "1. REPEAT - the same sentence, point or passage said twice or more (\"so the trick is... so the trick "
      "is to wait\"). Usually the takes are within a few clips, but a speaker also redoes a passage of two to "
      "four sentences after other sentences, so compare every clip with the ten or so before it. Keep one "
      "take, normally the last complete and fluent one, because a later take usually puts right what went "
      "wrong in an earlier one. Takes rarely match word for word: judge by meaning.\n"
      "2. RESTART - the speaker stops mid-sentence and begins again (\"we went to the - we drove to the "
      "shop\"). Take out the abandoned attempt, however long it is.\n"
      "3. FRAGMENT - an unfinished or broken piece, a stray word or two, anything that is not a sentence and "
      "adds nothing (\"and the\", \"okay um\"), and words in another language that the transcriber made out "
      "of a noise.\n"
      "4. JOIN - one clip's unfinished end is followed by a clip that starts that sentence over (\"...and "
      "then we\" / \"And then we packed up\"): the unfinished words go.\n"
      "\n"
      "Rules: take out only what is repeated, abandoned or broken. Never take out a sentence that says "
      "something new, even when it is short, informal or badly transcribed - speech recognition can mishear. "
      "A point repeated as a summary at the end, as a callback or for emphasis stays. When unsure, leave it "
      "in. After the clips come the app's own pointers (clips whose sentences read alike, pieces too short to "
      "be sentences, clips not in the video's language): they are suggestions to check, not verdicts.\n"
      "\n"
      "Answer in JSON, one entry for each clip you change: {\"edits\": [{\"clip\": <number>, \"keep\": \"<the "
      "clip's words that stay, copied exactly and in order, leaving out what goes; an empty string when the "
      "whole clip goes>\", \"kind\": \"repeat|restart|fragment\", \"kept\": <the number of the clip where it "
      "is said properly, or null>, \"why\": \"<a few words>\"}]}\n"
      "When nothing needs to go, answer with an empty \"edits\" list: {\"edits\": []}";
  return prompt;
}

namespace {

struct Sentence {
  std::string text;
  std::size_t words = 0;
};

// Splits the kept words after one that ends in '.', '!' or '?'. Words left over at the end form a
// last sentence, so an unfinished one is compared too.
std::vector<Sentence> clip_sentences(const PolishClip& clip) {
  std::vector<Sentence> out;
  std::vector<std::size_t> current;
  auto close = [&] {
    if (current.empty()) return;
    Sentence s;
    s.text = clip_text(clip.words, current);
    s.words = collect_words(s.text).size();
    out.push_back(std::move(s));
    current.clear();
  };
  for (std::size_t i : kept_word_indices(clip.words)) {
    current.push_back(i);
    const std::string& t = clip.words[i].text;
    if (!t.empty() && (t.back() == '.' || t.back() == '!' || t.back() == '?')) close();
  }
  close();
  return out;
}

double sentence_score(const Sentence& a, const Sentence& b) {
  if (a.words < 3 || b.words < 3) return 0;
  double s = text_similarity(a.text, b.text);
  // Containment can find a short sentence inside a longer one, but is marked down by 0.2: a
  // similarity of 0.3 and a containment of 0.7 give 0.5. Sentences under four words do not get
  // this chance.
  double s2 = a.words >= 4 && b.words >= 4 ? text_containment(a.text, b.text) - 0.2 : 0;
  return std::max(s, s2);
}

// Clip numbers shown to the model start at 1. polish_pass takes the 1 off again.
std::string join_numbers(const std::vector<std::size_t>& clips) {
  std::string out;
  for (std::size_t c : clips) out += (out.empty() ? "" : ", ") + std::to_string(c + 1);
  return out;
}

bool is_alphabetic(char32_t c) {
  switch (utf8proc_category(static_cast<utf8proc_int32_t>(c))) {
    case UTF8PROC_CATEGORY_LU: case UTF8PROC_CATEGORY_LL: case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM: case UTF8PROC_CATEGORY_LO: case UTF8PROC_CATEGORY_NL:
    case UTF8PROC_CATEGORY_MC:
      return true;
    case UTF8PROC_CATEGORY_MN:
      // Vowel signs of the Indic and other scripts are alphabetic; the generic combining
      // accents are not.
      return !((c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
               (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE20 && c <= 0xFE2F));
    default:
      return false;
  }
}

}  // namespace

bool not_in_language(std::string_view text, const std::string& language) {
  // Judged by script, so it works for languages whose code starts with "en"; for others nothing is
  // reported as foreign.
  if (language.rfind("en", 0) != 0) return false;
  std::size_t letters = 0, foreign = 0;
  for (char32_t c : char_vector(text)) {
    bool ascii_letter = (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
    if (ascii_letter) {
      ++letters;
    } else if (c >= 0xAA && is_alphabetic(c)) {
      ++letters;
      ++foreign;
    }
  }
  // True when more than half the letters are foreign. "café" has one in four and stays English;
  // three in six is not enough either. Text without letters is not judged.
  return letters > 0 && letters < 2 * foreign;
}

std::string alike_pairs_line(const PolishPassInput& in) {
  struct Pair {
    double score;
    std::size_t i, j;
  };
  std::vector<std::vector<Sentence>> sentences;
  // Indexed from the start of the batch, so in.from is added again when a pair is stored.
  for (std::size_t t = in.from; t < in.to; ++t) sentences.push_back(clip_sentences(in.clips[in.live[t]]));
  std::vector<Pair> pairs;
  const std::size_t count = in.to - in.from;
  for (std::size_t x = 0; x < count; ++x) {
    for (std::size_t y = x; y < count && y <= x + kAlikeLookahead; ++y) {
      double best = 0;
      const auto& A = sentences[x];
      const auto& B = sentences[y];
      for (std::size_t p = 0; p < A.size(); ++p)
        for (std::size_t q = (x == y ? p + 1 : 0); q < B.size(); ++q) best = std::max(best, sentence_score(A[p], B[q]));
      if (best >= 0.4) pairs.push_back({best, in.live[in.from + x], in.live[in.from + y]});
    }
  }
  if (pairs.empty()) return "";
  // Sorted by score to keep the 40 best, then again by clip number so that the line reads in play
  // order.
  std::stable_sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) { return a.score > b.score; });
  if (pairs.size() > kAlikeKept) pairs.resize(kAlikeKept);
  std::stable_sort(pairs.begin(), pairs.end(),
                   [](const Pair& a, const Pair& b) { return a.i != b.i ? a.i < b.i : a.j < b.j; });
  std::string line = "Clips whose sentences read alike (clip~clip; the same clip twice: two sentences inside it): ";
  for (std::size_t k = 0; k < pairs.size(); ++k)
    line += (k ? ", " : "") + std::to_string(pairs[k].i + 1) + "~" + std::to_string(pairs[k].j + 1);
  return line + "\n";
}

std::string own_words_twice(const PolishPassInput& in) {
  std::vector<std::string> entries;
  for (std::size_t t = in.from; t < in.to; ++t) {
    const std::size_t c = in.live[t];
    std::vector<std::string> w;
    for (std::size_t i : kept_word_indices(in.clips[c].words)) w.push_back(in.clips[c].words[i].norm);
    const std::size_t n = w.size();
    bool done = false;
    for (std::size_t p = 0; p + 3 <= n && !done; ++p)
      for (std::size_t q = p + 3; q + 3 <= n && !done; ++q)
        if (w[p] == w[q] && w[p + 1] == w[q + 1] && w[p + 2] == w[q + 2]) {
          entries.push_back(std::to_string(c + 1) + " (\"" + w[p] + " " + w[p + 1] + " " + w[p + 2] + "\")");
          done = true;
        }
  }
  if (entries.empty()) return "";
  std::string line = "Clips that say some of their own words twice: ";
  for (std::size_t k = 0; k < entries.size(); ++k) line += (k ? ", " : "") + entries[k];
  return line + "\n";
}

std::string short_pieces(const PolishPassInput& in) {
  std::vector<std::size_t> found;
  for (std::size_t t = in.from; t < in.to; ++t)
    if (kept_word_indices(in.clips[in.live[t]].words).size() < 5) found.push_back(in.live[t]);
  return found.empty() ? "" : "Very short pieces: " + join_numbers(found) + "\n";
}

std::string not_in_language_line(const PolishPassInput& in) {
  std::vector<std::size_t> found;
  for (std::size_t t = in.from; t < in.to; ++t) {
    const auto& clip = in.clips[in.live[t]];
    // The same test that lets model_edit_plausible accept the removal of a long clip, so the hint
    // and the check agree.
    if (not_in_language(clip_text(clip.words, kept_word_indices(clip.words)), in.language)) found.push_back(in.live[t]);
  }
  return found.empty() ? "" : "Not in the video's language: " + join_numbers(found) + "\n";
}

std::string polish_user_text(const PolishPassInput& in) {
  std::string text = "Language: " + in.language + "\n";
  if (in.pass == 1)
    text += "A second look: an earlier pass already took some things out - this is what is left.\n";
  text += "Clips:\n";
  for (std::size_t t = in.from; t < in.to; ++t) {
    const auto& clip = in.clips[in.live[t]];
    text += std::to_string(in.live[t] + 1) + " [" + minutes_seconds(in.offsets[t]) + "] " +
            clip_text(clip.words, kept_word_indices(clip.words)) + "\n";
  }
  // The pointers look at this batch alone and at kept words only. The heading is left out when
  // there are none.
  std::string pointers = alike_pairs_line(in) + own_words_twice(in) + short_pieces(in) + not_in_language_line(in);
  if (!pointers.empty()) text += "\nPointers from the app:\n" + pointers;
  return text;
}

Result<std::vector<PolishEdit>> polish_pass(const PolishPassInput& in) {
  std::vector<PolishEdit> edits;
  // The helpers index live and offsets without checks, so the end is limited to both sizes first.
  // An empty range returns no edits and does not ask the model.
  const std::size_t to = std::min({in.to, in.live.size(), in.offsets.size()});
  if (in.from >= to) return edits;
  PolishPassInput batch = in;
  batch.to = to;

  std::string user = polish_user_text(batch);
  // Setting this variable, even to nothing, prints the batch's prompt to stderr.
  if (std::getenv("NORVEL_POLISH_PROMPT") != nullptr) {
    std::string dump = "---- pass " + std::to_string(batch.pass) + ", clips " + std::to_string(batch.from + 1) + "-" +
                       std::to_string(batch.to) + "\n" + user + "\n";
    std::fwrite(dump.data(), 1, dump.size(), stderr);
  }
  auto reply = batch.ask(polish_system_prompt(), user);
  if (!reply.ok()) return reply.take_error();
  auto answer = read_model_json(*reply);
  if (!answer.ok()) return answer.take_error();
  const json& value = *answer;
  // Readable JSON of another shape counts as "no edits", while a failed or unreadable reply is an
  // error and stops the passes.
  if (!value.is_object() || !value.contains("edits") || !value["edits"].is_array()) return edits;

  // The model may change only clips it was shown in this batch.
  std::set<std::size_t> batch_clips;
  for (std::size_t t = batch.from; t < batch.to; ++t) batch_clips.insert(batch.live[t]);

  for (const auto& item : value["edits"]) {
    if (!item.is_object()) continue;
    auto clip_it = item.find("clip");
    if (clip_it == item.end()) continue;
    auto number = plain_integer(*clip_it);
    // Must come before the unsigned cast, where 0 would wrap to a huge index.
    if (!number || *number < 1) continue;
    const std::size_t c = static_cast<std::size_t>(*number - 1);
    if (!batch_clips.count(c) || c >= batch.clips.size()) continue;
    auto keep_it = item.find("keep");
    if (keep_it == item.end() || !keep_it->is_string()) continue;
    const auto& words = batch.clips[c].words;
    const auto K = kept_word_indices(words);
    std::vector<std::string> norms;
    for (std::size_t i : K) norms.push_back(words[i].norm);
    // Yields one flag per kept word. Text that cannot be aligned gives no value, and the item is
    // skipped rather than guessed at.
    auto stays = align_kept_text(norms, keep_it->get_ref<const std::string&>());
    if (!stays) continue;
    std::optional<std::size_t> kept;
    auto kept_it = item.find("kept");
    // A null or unusable `kept` does not void the edit; it just loses the nearby-clip ground in
    // model_edit_plausible.
    if (kept_it != item.end())
      if (auto k = plain_integer(*kept_it); k && *k >= 1) kept = static_cast<std::size_t>(*k - 1);
    // Each run of missing words becomes its own edit and is judged alone. With kept words {0, 1,
    // 2, 4, 5} and only the first and last staying, one edit holds 1, 2 and 4, because word 3 was
    // already gone.
    for (std::size_t p = 0; p < K.size();) {
      if ((*stays)[p]) {
        ++p;
        continue;
      }
      PolishEdit e{c, {}, kept};
      while (p < K.size() && !(*stays)[p]) e.words.push_back(K[p++]);
      edits.push_back(std::move(e));
    }
  }
  return edits;
}

Result<std::vector<PolishEdit>> polish_thread(const PolishPassInput& input) {
  // An exception that leaves a thread's function ends the program, so it is turned into an error
  // here and fails the pass.
  try {
    return polish_pass(input);
  } catch (...) {
    return fail("the check stopped");
  }
}

}  // namespace snipora::cut
