#pragma once
// The polish stage: reads the assembled clips through once more and takes out repeats,
// restarts and fragments the earlier passes left in, first by two restart rules of its own,
// then by one or two language-model passes, always within an edit budget.
#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "cut/align.h"
#include "shell/call.h"

namespace snipora::cut {

struct ClipWord {
  std::string text;  // "w" trimmed
  std::string norm;  // normalize_word of "w", may be empty
  double start = 0;
  double end = 0;
  bool removed = false;  // set once an edit that takes the word out is accepted
};

struct PolishClip {
  std::vector<ClipWord> words;
  double start = 0;
  double end = 0;
};

// One proposed removal: consecutive kept words of one clip.
struct PolishEdit {
  std::size_t clip = 0;
  std::vector<std::size_t> words;
  std::optional<std::size_t> kept;  // the clip where the same thing is said properly
};

// What one batch thread reads; nothing here changes while the threads run.
struct PolishPassInput {
  const std::string& language;
  const std::vector<std::size_t>& live;   // live clip indices, in clip order
  const std::vector<double>& offsets;     // where each live clip starts in the assembly
  const std::vector<PolishClip>& clips;
  const ModelAsk& ask;  // bound by the cut driver to effort_fallback with the cut's context
  int pass = 0;         // 0 first pass, 1 second
  std::size_t from = 0; // positions in the live list: from <= position < to
  std::size_t to = 0;
};

using PolishProgress = std::function<void(const std::string& text)>;

// keeps: {"keeps": [{start, end}...]}; transcript: {"words": [{w, s, e}...]}.
// Returns {"removals": [{a, b}...]}; never fails.
json run_polish(const json& keeps, const json& transcript, const ModelAsk& ask, const std::string& language,
                const PolishProgress& progress);

// The elements with numeric "s" and "e" and a string "w", in list order.
std::vector<ClipWord> read_compact_words(const json& list);
// One clip per keep span with numeric start and end; words sorted by start.
std::vector<PolishClip> build_clips(const json& keeps, const std::vector<ClipWord>& words);
// The edit's words flagged removed unless removed time would pass 0.3 x reference.
bool accept_polish_edit(std::vector<PolishClip>& clips, const PolishEdit& edit, double reference);
// The plausibility checks of one model edit (before the budget).
bool model_edit_plausible(const std::vector<PolishClip>& clips, const PolishEdit& edit,
                          const std::set<std::size_t>& protected_clips, const std::string& language);

// The time ranges of the runs of removed words, widened into the pauses around them; runs
// of 0.05 s or less give none.
json removal_ranges(const std::vector<PolishClip>& clips);

// Restart rules.
std::vector<PolishEdit> find_inner_restarts(const PolishClip& clip, std::size_t index);
std::optional<PolishEdit> find_trailing_restart(const PolishClip& clip, std::size_t index);

// The polish pass: one request for one batch.
Result<std::vector<PolishEdit>> polish_pass(const PolishPassInput& input);
// polish_pass, with an escaped exception read as "the check stopped".
Result<std::vector<PolishEdit>> polish_thread(const PolishPassInput& input);
std::string polish_user_text(const PolishPassInput& input);
const std::string& polish_system_prompt();

std::vector<std::size_t> kept_word_indices(const std::vector<ClipWord>& words);
std::string clip_text(const std::vector<ClipWord>& words, const std::vector<std::size_t>& indices);
// Pointer tests: the line of each, empty when no clip of the batch qualifies.
std::string alike_pairs_line(const PolishPassInput& input);
std::string own_words_twice(const PolishPassInput& input);
std::string short_pieces(const PolishPassInput& input);
std::string not_in_language_line(const PolishPassInput& input);
// More than half of the text's letters outside ASCII, for a language starting with "en".
bool not_in_language(std::string_view text, const std::string& language);

}  // namespace snipora::cut
