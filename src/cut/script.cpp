/*
 * Turns a timed transcript and a first automatic plan into the script answer: the words that stay,
 * placed on the sound. Words are sorted by start time and from then on known by their index, which
 * lines, decisions and keep flags share. The flags begin as the plan's choice, a model pass
 * overwrites them, the polish stage clears more of them, and spans are placed only after that. A
 * failed pass leaves the plan's flags standing, so the caller still gets a full answer with the
 * failure noted beside it.
 */
#include "cut/script.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <thread>

#include "common/utf8.h"
#include "cut/polish.h"
#include "cut/text.h"
#include "cut/words.h"

namespace snipora::cut {
namespace {

constexpr double kLineGap = 0.35;
constexpr std::size_t kLineMaxWords = 45;
constexpr std::size_t kLineSentenceWords = 30;
// An answer that keeps no word is believed for a recording of up to 29 words; from 30 on it counts
// as a failed answer.
constexpr std::size_t kKeptNothingFloor = 30;
// Twice the line gap, so one run for the polish stage can cross several prompt lines.
constexpr double kRunGap = 0.7;
// Transcript times are decimals; a pause that meets a limit exactly must not flip with the
// last bit of a subtraction.
constexpr double kTimeSlack = 1e-9;

// A missing key and a value of another type both give the fallback, so a time written as the
// string "1.5" is not read.
double number_or(const json& object, const char* key, double fallback) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_number()) return fallback;
  return it->get<double>();
}

// A JSON integer written without a fraction or an exponent.
std::optional<std::int64_t> plain_integer(const json& v) {
  // Values above the signed range saturate instead of wrapping to a negative number, so they still
  // fail the caller's upper bound. A value such as 2.0 is a float in JSON terms and gives nothing.
  if (v.is_number_unsigned()) {
    auto u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(INT64_MAX)) return INT64_MAX;
    return static_cast<std::int64_t>(u);
  }
  if (v.is_number_integer()) return v.get<std::int64_t>();
  return std::nullopt;
}

bool ends_sentence(const std::string& text) {
  if (text.empty()) return false;
  char c = text.back();
  return c == '.' || c == '!' || c == '?';
}

}  // namespace

// Built once and shared by reference. The answer shape in its last paragraph is what script_pass
// parses, so the keys "keep", "line" and "text" have to change in both places.
const std::string& script_system_prompt() {
  static const std::string prompt =
      "You are editing a talking-head YouTube video from its raw recording. The speaker records in takes: "
      "they say a line, stop and say it again, sometimes a whole passage two or three times, until it comes "
      "out right. Below is the complete transcript of one recording, one numbered line per spoken phrase, "
      "split at the speaker's pauses, with where in the recording it was said. You decide the final script "
      "of this recording: exactly which words the viewer hears.\n"
      "\n"
      "Read the whole recording first and work out, point by point, where every take of each point starts "
      "and ends. Then follow these rules. (1) Keep one take of every sentence and passage. When something is "
      "said more than once, keep only the best take - normally the last complete, fluent one - and drop every "
      "other take whole. Takes rarely match word for word, so judge by meaning; a retake may follow at once, "
      "come several lines later, or redo a passage of several sentences. (2) Drop false starts, restarts, "
      "abandoned half sentences, stumbles and words said only to start again (\"so\", \"and\", \"okay so\"), "
      "but keep every word that carries meaning. (3) Every point that stays must be complete: never end on a "
      "half-finished thought and never keep a sentence whose beginning or end was dropped; when the best take "
      "of a sentence runs across two lines, keep both parts. (4) Never drop what is said only once, even when "
      "it is short, clumsy or informal. Speech recognition makes mistakes, and words in another language may "
      "be noise it misheard, so judge what was meant. (5) Keep the speaker's order; never reorder or reword "
      "anything. You only choose which words stay.\n"
      "\n"
      "A '+' before a line marks what a first automatic pass kept. It is often the right take, but the first "
      "pass misses repeats and keeps fragments, so treat it as a hint and not as a verdict. Lines marked "
      "\"context\" belong to the recordings before and after this one: read them to follow the talk, but do "
      "not decide them.\n"
      "\n"
      "Answer in JSON: {\"keep\": [{\"line\": <number>, \"text\": \"<the words of that line that stay, copied "
      "exactly and in order>\"}]} - only the lines that keep at least one word; every line not listed is "
      "dropped.";
  return prompt;
}

// Entries without usable text are skipped, while a missing time becomes 0 and sorts the word to
// the front. Positions in the returned list are the word indices used everywhere else, so it must
// not be reordered later.
std::vector<ScriptWord> read_script_words(const json& words) {
  std::vector<ScriptWord> out;
  if (!words.is_array()) return out;
  for (const auto& item : words) {
    if (!item.is_object()) continue;
    auto w = item.find("w");
    if (w == item.end() || !w->is_string()) continue;
    std::string text = trim_text(w->get_ref<const std::string&>());
    if (text.empty()) continue;
    ScriptWord word;
    // Has to come before the move below, which empties text.
    word.norm = normalize_word(text);
    word.text = std::move(text);
    word.start = number_or(item, "s", 0.0);
    word.end = number_or(item, "e", 0.0);
    out.push_back(std::move(word));
  }
  // Stable, so words with the same start keep their transcript order.
  std::stable_sort(out.begin(), out.end(), [](const ScriptWord& a, const ScriptWord& b) { return a.start < b.start; });
  return out;
}

// Spans are neither sorted nor checked for direction; one whose end lies before its start simply
// matches no word midpoint later.
std::vector<std::pair<double, double>> read_spans(const json& keeps) {
  std::vector<std::pair<double, double>> out;
  if (!keeps.is_array()) return out;
  for (const auto& item : keeps) {
    if (!item.is_object()) continue;
    auto s = item.find("start"), e = item.find("end");
    if (s == item.end() || e == item.end() || !s->is_number() || !e->is_number()) continue;
    out.emplace_back(s->get<double>(), e->get<double>());
  }
  return out;
}

std::vector<ScriptLine> make_script_lines(const std::vector<ScriptWord>& words) {
  std::vector<ScriptLine> lines;
  for (std::size_t i = 0; i < words.size(); ++i) {
    bool fresh = lines.empty();
    if (!fresh) {
      const auto& line = lines.back().words;
      const ScriptWord& prev = words[i - 1];
      // The slack makes a pause from 2.00 to 2.35 break the line even if the subtraction comes out
      // just below 0.35. A line of 30 words ending in "done." closes there; without a sentence end
      // it runs on to 45.
      fresh = words[i].start - prev.end >= kLineGap - kTimeSlack || line.size() >= kLineMaxWords ||
              (line.size() >= kLineSentenceWords && ends_sentence(prev.text));
    }
    // Every line belongs to recording 0, which fits the single recording that run_script_mode
    // passes on.
    if (fresh) lines.push_back(ScriptLine{{}, 0});
    lines.back().words.push_back(i);
  }
  return lines;
}

std::string join_word_texts(const std::vector<ScriptWord>& words, const std::vector<std::size_t>& indices) {
  return join_texts(words, indices);
}

std::string script_user_text(const ScriptPassInput& in, const std::vector<std::size_t>& recording_lines) {
  const ScriptRecording& rec = in.recordings[in.recording];
  std::string text = "Language: " + in.language + "\n";
  text += "Recording " + std::to_string(in.recording + 1) + " of " + std::to_string(in.recordings.size()) + " (" +
          rec.name + "), " + minutes_seconds(rec.end - rec.start) + " long.\n";
  text += in.instruction;
  text += "\nLines of this recording:\n";
  // Lines are numbered from 1 within the recording: if it begins at line index 12, index 14 is
  // shown as 3, and script_pass maps 3 back to the third entry of its own list. This needs the
  // recording's lines to be contiguous and ascending.
  const std::size_t first = recording_lines.empty() ? 0 : recording_lines.front();
  for (std::size_t li : recording_lines) {
    const ScriptLine& line = in.lines[li];
    std::size_t flagged = 0;
    for (std::size_t w : line.words)
      if (w < in.plan_flags.size() && in.plan_flags[w]) ++flagged;
    // Half of the words is enough for the mark: 3 of 6 gives a plus, 2 of 5 does not.
    text += 2 * flagged >= line.words.size() ? "+" : " ";
    text += std::to_string(li - first + 1);
    // Times are shown from the start of the recording, not of the transcript.
    double at = line.words.empty() ? rec.start : in.words[line.words.front()].start;
    text += " [" + minutes_seconds(at - rec.start) + "] ";
    text += join_word_texts(in.words, line.words);
    text += '\n';
  }
  return text;
}

// Asks the model once and turns its answer into one decision per word. Request, parsing and format
// errors travel in the outcome's result; exceptions are left to script_pass_thread.
ScriptPassOutcome script_pass(const ScriptPassInput& in) {
  ScriptPassOutcome outcome;
  outcome.recording = in.recording;
  std::vector<std::size_t> mine;
  for (std::size_t i = 0; i < in.lines.size(); ++i)
    if (in.lines[i].recording == in.recording) mine.push_back(i);
  // Answers success with no decisions. The range test also guards the recording lookup in
  // script_user_text.
  if (mine.empty() || in.recording >= in.recordings.size()) return outcome;

  std::string user = script_user_text(in, mine);
  if (std::getenv("NORVEL_SCRIPT_PROMPT") != nullptr) {
    std::string dump = "---- recording " + std::to_string(in.recording + 1) + "\n" + user + "\n";
    std::fwrite(dump.data(), 1, dump.size(), stderr);
  }

  auto reply = in.ask(script_system_prompt(), user);
  if (!reply.ok()) {
    outcome.result = reply.take_error();
    return outcome;
  }
  auto answer = read_model_json(*reply);
  if (!answer.ok()) {
    outcome.result = answer.take_error();
    return outcome;
  }
  const json& value = *answer;
  // An empty list passes this test and means that every word goes; run_script_mode judges whether
  // that is believable.
  if (!value.is_object() || !value.contains("keep") || !value["keep"].is_array()) {
    outcome.result = fail("the model's answer had no \"keep\" list");
    return outcome;
  }

  // Each word starts as dropped, so lines the model leaves out need no handling. The map leads
  // from a word index to its slot, which lets the answer list lines in any order.
  std::vector<ScriptDecision> decisions;
  std::map<std::size_t, std::size_t> position;
  for (std::size_t li : mine)
    for (std::size_t w : in.lines[li].words) {
      position[w] = decisions.size();
      decisions.push_back({w, false});
    }

  for (const auto& item : value["keep"]) {
    if (!item.is_object()) continue;
    auto line_it = item.find("line");
    if (line_it == item.end()) continue;
    auto n = plain_integer(*line_it);
    // Line numbers outside 1 to the line count are ignored, and the lower bound must hold before 1
    // is subtracted below.
    if (!n || *n < 1 || static_cast<std::uint64_t>(*n) > mine.size()) continue;
    const ScriptLine& line = in.lines[mine[static_cast<std::size_t>(*n - 1)]];
    std::string kept;
    auto text_it = item.find("text");
    if (text_it != item.end() && text_it->is_string()) kept = text_it->get<std::string>();

    std::vector<std::string> norms;
    for (std::size_t w : line.words) norms.push_back(in.words[w].norm);
    // Gives one flag per word of the line, or nothing when the returned text cannot be matched to
    // the words.
    auto flags = align_kept_text(norms, kept);
    if (!flags) {
      // A text that cannot be aligned but still reads at least half alike is taken as a vote for
      // the whole line; anything further off leaves the line as it was.
      if (text_similarity(kept, join_word_texts(in.words, line.words)) < 0.5) continue;
      flags = std::vector<bool>(line.words.size(), true);
    }
    // Flags are only ever raised here, so a line listed twice keeps the words of both entries.
    for (std::size_t k = 0; k < line.words.size() && k < flags->size(); ++k)
      if ((*flags)[k]) decisions[position[line.words[k]]].kept = true;
  }
  outcome.result = std::move(decisions);
  return outcome;
}

// An exception that leaves a thread's function ends the whole process, so everything is caught
// here and turned into an empty outcome.
std::optional<ScriptPassOutcome> script_pass_thread(const ScriptPassInput& input) {
  try {
    return script_pass(input);
  } catch (...) {
    return std::nullopt;
  }
}

json read_through_runs(const std::vector<ScriptWord>& words, const std::vector<unsigned char>& keep) {
  json runs = json::array();
  const std::size_t n = std::min(words.size(), keep.size());
  for (std::size_t i = 0; i < n;) {
    if (!keep[i]) {
      ++i;
      continue;
    }
    // A dropped word ends the run, and so does a pause of 0.7 s. Kept words at 0.0-0.4, 0.5-0.9
    // and 1.6-2.0 give the runs 0.0-0.9 and 1.6-2.0.
    std::size_t j = i;
    while (j + 1 < n && keep[j + 1] && words[j + 1].start - words[j].end < kRunGap - kTimeSlack) ++j;
    json run = json::object();
    write_number_field(run, "start", words[i].start);
    write_number_field(run, "end", words[j].end);
    runs.push_back(std::move(run));
    i = j + 1;
  }
  return runs;
}

std::size_t apply_polish_removals(const std::vector<ScriptWord>& words, std::vector<unsigned char>& keep,
                                  const json& polished) {
  if (!polished.is_object() || !polished.contains("removals") || !polished["removals"].is_array()) return 0;
  const json& removals = polished["removals"];
  for (const auto& item : removals) {
    if (!item.is_object()) continue;
    double a = number_or(item, "a", 0.0), b = number_or(item, "b", 0.0);
    for (std::size_t i = 0; i < words.size() && i < keep.size(); ++i) {
      // A word from 1.0 to 1.5 has its midpoint at 1.25: a removal from 1.2 to 1.3 clears it
      // whole, one from 1.25 to 1.6 leaves it.
      double mid = (words[i].start + words[i].end) / 2;
      if (a < mid && mid < b) keep[i] = 0;
    }
  }
  return removals.size();
}

// Runs the stages in order: read the words, take over the plan's flags, let the model decide,
// polish, place on the sound, describe the gaps. Each stage reads the flags as the one before left
// them.
json run_script_mode(const json& plan, const json& transcript, const ScriptRecording& recording,
                     std::span<const std::int16_t> sound, const ScriptModel* model, const std::string& language,
                     const std::string& instruction, const ScriptProgress& progress) {
  auto report = [&](const std::string& text) {
    if (progress) progress(text);
  };
  // A null value that stands in for a missing list. The references below may bind to it, so it
  // must live as long as they do; the readers turn it into an empty list.
  const json no_words;
  const json& words_value = transcript.is_object() && transcript.contains("words") ? transcript["words"] : no_words;
  const std::vector<ScriptWord> words = read_script_words(words_value);
  const std::vector<ScriptLine> lines = make_script_lines(words);
  const std::vector<ScriptRecording> recordings{recording};

  const json& keeps_value = plan.is_object() && plan.contains("keeps") ? plan["keeps"] : no_words;
  const auto spans = read_spans(keeps_value);
  std::vector<unsigned char> plan_flags(words.size(), 0);
  for (std::size_t i = 0; i < words.size(); ++i) {
    // A word counts as kept by the plan when its midpoint lies in a span, edges included.
    double mid = (words[i].start + words[i].end) / 2;
    for (const auto& [a, b] : spans)
      if (a <= mid && mid <= b) {
        plan_flags[i] = 1;
        break;
      }
  }
  // A separate copy, because the prompt goes on showing the plan's marks while these flags change.
  std::vector<unsigned char> keep = plan_flags;

  // Without a model the answer holds nothing but the error, and no stage runs.
  if (model == nullptr) return json{{"error", "the final script needs an OpenAI key"}};

  // One entry per recording. It stays null when the recording has no lines or its pass ended in an
  // exception.
  json parts = json::array();
  for (std::size_t r = 0; r < recordings.size(); ++r) parts.push_back(nullptr);
  std::vector<std::string> notes;

  if (!lines.empty()) {
    std::vector<std::size_t> line_words(recordings.size(), 0);
    std::vector<bool> has_lines(recordings.size(), false);
    for (const auto& line : lines)
      if (line.recording < recordings.size()) {
        has_lines[line.recording] = true;
        line_words[line.recording] += line.words.size();
      }
    for (std::size_t r = 0; r < recordings.size(); ++r)
      if (has_lines[r])
        report("writing the final script: recording " + std::to_string(r + 1) + " of " +
               std::to_string(recordings.size()));

    // The inputs hold references to the locals above and to the model's ask function, so every
    // thread must be joined before this function is left.
    std::vector<ScriptPassInput> inputs;
    inputs.reserve(recordings.size());
    for (std::size_t r = 0; r < recordings.size(); ++r)
      inputs.push_back(ScriptPassInput{words, lines, recordings, plan_flags, model->ask, language, instruction, r});

    // Sized before the threads start: each one writes its own slot, so no lock is needed and no
    // slot moves.
    std::vector<std::optional<ScriptPassOutcome>> outcomes(recordings.size());
    std::vector<std::thread> threads;
    try {
      for (std::size_t r = 0; r < recordings.size(); ++r)
        if (has_lines[r])
          threads.emplace_back([&, r] { outcomes[r] = script_pass_thread(inputs[r]); });
    } catch (...) {
      // A thread that cannot be started fails the cut; the started ones are joined first.
      for (auto& t : threads) t.join();
      throw;
    }
    for (auto& t : threads) t.join();

    for (std::size_t r = 0; r < recordings.size(); ++r) {
      if (!outcomes[r]) continue;
      const std::size_t n = line_words[r];
      const auto& result = outcomes[r]->result;
      if (!result.ok()) {
        // The keep flags are not touched on this path, so the plan's choice stands for this
        // recording.
        parts[r] = json{{"name", recordings[r].name}, {"of", n}, {"fallback", true}};
        notes.push_back("recording " + std::to_string(r + 1) + ": " + result.error());
        continue;
      }
      std::size_t kept = 0;
      for (const auto& d : *result)
        if (d.kept) ++kept;
      // With 12 words an empty choice is accepted and all of them go; with 30 the recording falls
      // back to the plan.
      if (kept == 0 && n >= kKeptNothingFloor) {
        parts[r] = json{{"name", recordings[r].name}, {"kept", 0}, {"of", n}, {"fallback", true}};
        notes.push_back("recording " + std::to_string(r + 1) + ": the model kept nothing");
        continue;
      }
      for (const auto& d : *result)
        if (d.word < keep.size()) keep[d.word] = d.kept ? 1 : 0;
      parts[r] = json{{"name", recordings[r].name}, {"kept", kept}, {"of", n}, {"fallback", false}};
    }
  }

  report("reading the finished script through");
  // The polish stage sees only time runs of the kept words, together with the transcript, and
  // answers with time ranges to remove. Its removals must be in the flags before the spans are
  // placed.
  json polished = run_polish(json{{"multi", false}, {"keeps", read_through_runs(words, keep)}}, transcript,
                             model->ask, language, progress);
  const std::size_t read_through = apply_polish_removals(words, keep, polished);

  report("placing the cuts on the sound");
  PlacedKeeps placed = place_keeps_on_sound(words, keep, recording, sound);
  json keeps_out = json::array();
  double seconds = 0;
  for (const auto& span : placed.spans) {
    json k = json::object();
    write_number_field(k, "a", span.a);
    write_number_field(k, "b", span.b);
    keeps_out.push_back(std::move(k));
    seconds += span.b - span.a;
  }
  json in_voice = json::array();
  // The number is written into a throwaway object first, so that it gets the same form as the
  // other number fields.
  for (double t : loud_edges(placed.track, placed.spans)) {
    json v;
    write_number_field(v, "v", t);
    in_voice.push_back(v["v"]);
  }
  json removed = json::array();
  for (const auto& r : describe_gaps(words, keep, placed.spans)) {
    json entry = json::object();
    write_number_field(entry, "a", r.a);
    write_number_field(entry, "b", r.b);
    entry["kind"] = r.kind;
    entry["why"] = r.why;
    entry["detail"] = r.detail;
    removed.push_back(std::move(entry));
  }

  json out = json::object();
  out["version"] = 1;
  out["keeps"] = std::move(keeps_out);
  out["inVoice"] = std::move(in_voice);
  out["removed"] = std::move(removed);
  out["text"] = script_text(words, keep, placed.spans);
  out["parts"] = std::move(parts);
  out["model"] = model->model;
  // Counts the removals the polish stage listed, not the words they cleared.
  out["readThrough"] = read_through;
  write_number_field(out, "seconds", seconds);
  write_number_field(out, "thr", placed.track.speech);
  // An error here sits beside a complete result and tells which recordings fell back to the plan;
  // several are joined with "; ".
  if (!notes.empty()) {
    std::string joined;
    for (const auto& n : notes) joined += (joined.empty() ? "" : "; ") + n;
    out["error"] = joined;
  }
  return out;
}

}  // namespace snipora::cut
