#pragma once
// Script mode: a language model decides the final script of each recording from its
// transcript (the best take of every line, false starts and stumbles dropped), the polish
// stage reads the result through, and the kept words are placed on the sound.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "common/result.h"
#include "cut/align.h"
#include "shell/call.h"

namespace snipora::cut {

struct ScriptWord {
  std::string text;  // trimmed, never empty
  std::string norm;  // normalize_word of the text
  double start = 0;
  double end = 0;
};

// One spoken phrase: word indices in time order.
struct ScriptLine {
  std::vector<std::size_t> words;
  std::size_t recording = 0;
};

struct ScriptRecording {
  double start = 0;
  double end = 0;
  std::string name;
};

// The model as script mode sees it. The cut driver binds `ask` to effort_fallback with the
// cut's CutModelContext and sets `model` to the context's model text.
struct ScriptModel {
  ModelAsk ask;
  std::string model;
};

// Takes one stage text; the driver reports it as cut-progress at 0.99.
using ScriptProgress = std::function<void(const std::string& text)>;

// What one script pass reads; shared read-only between the pass threads.
struct ScriptPassInput {
  const std::vector<ScriptWord>& words;
  const std::vector<ScriptLine>& lines;
  const std::vector<ScriptRecording>& recordings;
  const std::vector<unsigned char>& plan_flags;
  const ModelAsk& ask;
  std::string language;
  std::string instruction;  // the improvising block, possibly empty
  std::size_t recording = 0;
};

struct ScriptDecision {
  std::size_t word = 0;
  bool kept = false;
};

// The decisions cover every word of the recording's lines, in line order.
struct ScriptPassOutcome {
  std::size_t recording = 0;
  Result<std::vector<ScriptDecision>> result = std::vector<ScriptDecision>{};
};

// The cut's answer "script" object. `model` is null when the cut has no language model.
json run_script_mode(const json& plan, const json& transcript, const ScriptRecording& recording,
                     std::span<const std::int16_t> sound, const ScriptModel* model, const std::string& language,
                     const std::string& instruction, const ScriptProgress& progress);

std::vector<ScriptWord> read_script_words(const json& words);
std::vector<std::pair<double, double>> read_spans(const json& keeps);
// Breaks at pauses of 0.35 s or more, at 45 words, and after a sentence end once a line has 30.
std::vector<ScriptLine> make_script_lines(const std::vector<ScriptWord>& words);

ScriptPassOutcome script_pass(const ScriptPassInput& input);
// script_pass on a thread of its own: nothing when the pass failed unexpectedly.
std::optional<ScriptPassOutcome> script_pass_thread(const ScriptPassInput& input);
// The user text of one pass (also what NORVEL_SCRIPT_PROMPT prints).
std::string script_user_text(const ScriptPassInput& input, const std::vector<std::size_t>& recording_lines);
const std::string& script_system_prompt();

// Runs of kept words without a pause of 0.7 s, as {start, end} objects for the polish stage.
json read_through_runs(const std::vector<ScriptWord>& words, const std::vector<unsigned char>& keep);
// Clears the keep flag of every word whose midpoint lies strictly inside a polish removal;
// returns the number of removals listed (0 when there is no list).
std::size_t apply_polish_removals(const std::vector<ScriptWord>& words, std::vector<unsigned char>& keep,
                                  const json& polished);

std::string join_word_texts(const std::vector<ScriptWord>& words, const std::vector<std::size_t>& indices);

// Placing the kept words on the sound.

// 5 ms levels of the sound and the thresholds taken from it.
struct LevelTrack {
  std::vector<float> levels;
  float speech = -45.0f;  // at or above: voiced
  float quiet = -51.0f;   // below: quiet
};

struct ScriptKeep {
  double a = 0;
  double b = 0;
};

struct ScriptRemoval {
  double a = 0;  // end of the earlier keep span
  double b = 0;  // start of the later one
  std::string kind;  // "pause", "false start" or "retake"
  std::string why;
  std::string detail;  // the words said in the gap
};

struct PlacedKeeps {
  LevelTrack track;
  std::vector<ScriptKeep> spans;
};

LevelTrack measure_levels(std::span<const std::int16_t> sound);
PlacedKeeps place_keeps_on_sound(const std::vector<ScriptWord>& words, const std::vector<unsigned char>& keep,
                                 const ScriptRecording& recording, std::span<const std::int16_t> sound);
// Same, on levels already measured.
std::vector<ScriptKeep> place_keeps(const std::vector<ScriptWord>& words, const std::vector<unsigned char>& keep,
                                  const ScriptRecording& recording, const LevelTrack& track);
// Placed spans in order: merged when one starts within 0.01 s of the last, then those
// shorter than 0.12 s dropped.
std::vector<ScriptKeep> merge_keep_spans(const std::vector<ScriptKeep>& placed);
bool loud_at(const LevelTrack& track, double t);
std::vector<double> loud_edges(const LevelTrack& track, const std::vector<ScriptKeep>& spans);
std::vector<ScriptRemoval> describe_gaps(const std::vector<ScriptWord>& words, const std::vector<unsigned char>& keep,
                                         const std::vector<ScriptKeep>& spans);
std::string script_text(const std::vector<ScriptWord>& words, const std::vector<unsigned char>& keep,
                        const std::vector<ScriptKeep>& spans);

}  // namespace snipora::cut
