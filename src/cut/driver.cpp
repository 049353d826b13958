/*
 * Runs a whole cut, from the samples and settings to one JSON answer with the plan, the transcript
 * and the script. The words come from the caller, the cache or a fresh transcription, are moved
 * onto the measured speech and grouped into lines. Similar lines are paired, a model may pick
 * among the takes, and the plan built from all this feeds the script step. The steps run in order
 * on the calling thread's stack, and several callbacks hold references to locals of the pipeline
 * function. Helpers check the language code, name and store the cached transcript, and word the
 * script instruction.
 */
#include "cut/driver.h"

#include <fstream>
#include <sstream>

#include "ai/speech_upload.h"
#include "common/utf8.h"
#include "cut/acoustic.h"
#include "cut/llm.h"
#include "cut/options.h"
#include "cut/pair_check.h"
#include "cut/plan.h"
#include "cut/progress.h"
#include "cut/script.h"
#include "cut/take_choice.h"
#include "cut/text.h"
#include "cut/utter.h"
#include "cut/words.h"
#include "platform/folders.h"

namespace snipora::cut {
namespace fs = std::filesystem;

bool is_language_code(const std::string& lang) {
  if (lang == "auto") return true;
  if (lang.size() < 2 || lang.size() > 3) return false;
  for (char c : lang)
    if (c < 'a' || c > 'z') return false;
  return true;
}

std::string transcript_cache_name(const std::optional<ProviderPair>& stt, const std::string& openai_model,
                                  const std::string& lang, const std::string& tag) {
  // For "openai" the model name stands alone; another provider is put in front as
  // "provider:model", so their transcripts get different names.
  std::string model = !stt ? "" : stt->provider == "openai" ? openai_model : stt->provider + ":" + openai_model;
  // Everything in the hashed text is part of the cache key: changing the fixed suffix too would
  // leave earlier cached transcripts unfound.
  return "transcript-" + hex16(fnv1a64(model + "\n" + lang + "\n" + tag + "|tight-0.5")) + ".json";
}

// One retryable entry is enough. An entry without a string "why" is judged as an empty reason, and
// anything but an array counts as nothing unread.
bool unread_is_retryable(const json& unread) {
  if (!unread.is_array()) return false;
  for (const auto& e : unread) {
    std::string why;
    if (e.is_object() && e.contains("why") && e["why"].is_string()) why = e["why"].get<std::string>();
    if (ai::is_retryable_error(why)) return true;
  }
  return false;
}

void emit_cut_progress(const AppHandle& app, const std::string& text, double fraction) {
  (void)emit_progress(app, "cut-progress", fraction, text);
}

// A script that is blank after trimming adds no instruction at all; a long one is cut to its head
// before it is quoted.
std::string script_instruction(const std::string& script) {
  std::string trimmed = trim_unicode(script);
  if (trimmed.empty()) return "";
  return "\nThe speaker sometimes improvises: a line that is not in the script is NOT a mistake - keep it, as you "
         "keep every line that is said only once.\nThe script of this video (judge by meaning which lines of it "
         "each take says):\n\"\"\"\n" +
         utf8_head(trimmed, 14000) + "\n\"\"\"\n";
}

namespace {

// The reader's description of a text that is not one JSON value, with its line and column.
std::string json_error_with_position(const std::string& text) {
  // Parses again, this time with exceptions, because the first parse gives no reason for its
  // failure.
  try {
    (void)json::parse(text);
  } catch (const json::parse_error& e) {
    std::string what = e.what();
    // The library's message starts with its own id and position; the text after the first ": "
    // that follows "parse error" is the reason itself.
    auto colon = what.find(": ", what.find("parse error"));
    std::string message = colon == std::string::npos ? what : what.substr(colon + 2);
    std::size_t line = 1, column = 0;
    for (std::size_t k = 0; k < e.byte && k < text.size() + 1; ++k) {
      if (k < text.size() && text[k] == '\n') line++, column = 0;
      else column++;
    }
    return message + " at line " + std::to_string(line) + " column " + std::to_string(column);
  }
  return "";
}

// A torn cache file would fail every later cut of the tag: write aside, then rename.
void write_transcript_cache(const fs::path& path, const json& transcript) {
  fs::path tmp = path;
  tmp += ".tmp";
  {
    // The inner block closes the stream before the rename, so buffered text has been handed to the
    // file by then. A failure here is not reported, since the cut can go on without a cache.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << transcript.dump();
    if (!out) return;
  }
  std::error_code ec;
  fs::rename(tmp, path, ec);
  if (ec) fs::remove(tmp, ec);
}

std::optional<std::string> read_text_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream buf;
  buf << in.rdbuf();
  // Unreadable or non-UTF-8 content returns none, which the pipeline treats like a missing cache
  // file.
  if (in.bad() || !is_valid_utf8(buf.str())) return std::nullopt;
  return buf.str();
}

}  // namespace

Result<json> run_cut_pipeline(const CutPipelineInput& in, const AppHandle& app) {
  auto report = [&](const std::string& text, double fraction) { emit_cut_progress(app, text, fraction); };

  CutOptions options = read_cut_options(json::object(), in.options_number);
  if (!is_language_code(in.lang)) return fail("\"" + in.lang + "\" is not a language code.");
  options.lang = in.lang;
  // The model name from the options is kept for the openai provider alone.
  if (!(in.llm && in.llm->provider == "openai")) options.llmModel = "";
  // Without a model provider the choice of takes falls to text matching, and with_model below
  // becomes false.
  if (!in.llm) options.chooser = "text";
  if (in.format == "short") {
    // min can only tighten these values: a tailOut already below 0.08 stays as it is.
    options.tailOut = std::min(options.tailOut, 0.08);
    options.squeezeOver = std::min(options.squeezeOver, 0.20);
    options.squeezeTo = std::min(options.squeezeTo, 0.08);
  }
  const bool with_model = options.chooser == "llm";

  std::error_code ec;
  fs::create_directories(in.cut_folder, ec);
  if (ec) return fail(platform::system_error_text(ec));
  const fs::path cache_path = in.cut_folder / transcript_cache_name(in.stt, options.openaiModel, in.lang, in.tag);

  json transcript;
  // A given transcript or the force flag bypasses the cache.
  std::optional<std::string> cached = (!in.transcript && !in.force) ? read_text_file(cache_path) : std::nullopt;
  if (in.transcript) {
    transcript = *in.transcript;
  } else if (cached) {
    report("using the transcript from last time - nothing to pay for", 0.88);
    // Parsing without exceptions marks bad JSON as discarded; the second parse then supplies the
    // position for the error.
    transcript = json::parse(*cached, nullptr, false);
    if (transcript.is_discarded()) return fail(json_error_with_position(*cached));
  } else if (!in.stt) {
    return fail("Turn on AI in Profile: the cut needs the words.");
  } else {
    TranscribeSettings settings;
    settings.model = options.openaiModel;
    settings.language = in.lang;
    settings.provider = in.stt->provider;
    settings.key = in.stt->key;
    settings.meta = in.meta;
    // Transcription's own 0..1 progress fills 0.02 to 0.88 of the bar, so its halfway point shows
    // as 0.45.
    ProgressSink sink = [&](std::string_view text, double p) { report(std::string(text), 0.02 + 0.86 * p); };
    SNIPORA_TRY(fresh, transcribe_speech(in.samples, settings, sink, in.duration,
                                         static_cast<double>(in.samples.size()) / 16000.0, in.uploader));
    transcript = std::move(fresh);
    // A transcript with pieces that may succeed on a retry is not cached, so the next cut asks for
    // them again. The write comes before the words are aligned, so the cache holds the transcript
    // as it was received.
    if (!unread_is_retryable(transcript.value("unread", json(nullptr)))) write_transcript_cache(cache_path, transcript);
  }

  // Kept apart from the aligned words because the answer returns both.
  const json raw_words = transcript.is_object() && transcript.contains("words") ? transcript["words"] : json(nullptr);
  SNIPORA_TRY(words, read_transcript_words(raw_words));
  // A numeric duration in the transcript takes precedence over the caller's.
  double duration = in.duration;
  if (transcript.is_object() && transcript.contains("duration") && transcript["duration"].is_number())
    duration = transcript["duration"].get<double>();

  report("measuring where the sound actually is", 0.90);
  SpeechLevels levels = measure_speech(in.samples);
  bool aligned = false;
  // With no speech spans measured there is nothing to align to, and the words keep their
  // transcript times.
  if (options.optTrim && !levels.spans.empty()) {
    std::vector<TranscriptWord> before = words;
    words = align_words_to_speech(words, levels, timing_source(transcript));
    aligned = true;
    std::size_t moved = 0;
    // Counts words whose start moved by more than 0.05 s, for the message only; the smaller size
    // bounds the loop should the two lists differ in length.
    for (std::size_t k = 0; k < std::min(before.size(), words.size()); ++k)
      moved += std::abs(words[k].s - before[k].s) > 0.05;
    if (moved) report(std::to_string(moved) + " words put back on the sound they were said with", 0.91);
  }

  UtteranceGrouping grouping = group_utterances(words, options);
  if (!grouping.splits.empty()) {
    std::size_t n = grouping.splits.size();
    report(std::to_string(n) + " line" + (n == 1 ? "" : "s") + " had a re-take hidden inside it - split so it can be seen",
           0.92);
  }

  // The pair search and the model's choice work on these views, while the plan gets the full
  // utterances.
  std::vector<UtteranceView> views;
  for (const auto& u : grouping.utterances) views.push_back({u.i, u.start, u.end, u.dur, u.text});
  if (options.optAcoustic) report("listening for lines that sound the same", 0.92);
  AcousticSettings acoustic;
  acoustic.opt_acoustic = options.optAcoustic;
  acoustic.repeat_window = options.repeatWindow;
  acoustic.acoustic_min = options.acousticMin;
  acoustic.percentile = options.sound_percentile;
  acoustic.words_threshold = options.words_threshold;
  CandidatePairs found = find_candidate_pairs(
      in.samples, views, acoustic, [](const std::string& a, const std::string& b) { return text_similarity(a, b); });
  report(candidate_pairs_text(found), 0.95);

  // The ask and script callbacks below capture this context by reference, so it must live until
  // the script step has returned.
  CutModelContext ctx;
  ctx.model = options.llmModel;
  ctx.provider = in.llm ? in.llm->provider : "";
  if (in.llm) ctx.key = in.llm->key;
  ctx.meta = in.meta;
  ctx.reply_folder = in.cut_folder / "llm";
  ctx.force = in.force;
  ModelAsk ask = [&ctx](const std::string& system, const std::string& user) { return llm_request(ctx, system, user); };

  std::optional<TakeChoiceAnswer> choice;
  if (with_model) {
    report("asking the AI to pick the takes", 0.95);
    auto picked = ai_pick_takes(ask, views, options.lang, found.pairs, options.take_batch);
    // A failed request does not end the cut: choice stays empty and the plan is made without it.
    if (picked) {
      report("the AI grouped " + std::to_string(picked->groups.size()) + " repeated lines", 0.97);
      choice = std::move(picked).value();
    } else {
      report("the AI could not be used (" + picked.error() + ") - falling back to text matching", 0.97);
    }
  }

  report("choosing takes", 0.97);
  PlanInputs plan_in;
  // The language named by the transcript wins; the requested one, which may be "auto", is the
  // fallback.
  plan_in.language = transcript.is_object() && transcript.contains("language") && transcript["language"].is_string()
                         ? transcript["language"].get<std::string>()
                         : in.lang;
  plan_in.utterances = grouping.utterances;
  plan_in.splits = grouping.splits;
  plan_in.pairs = found.pairs;
  plan_in.take_choice = choice;
  plan_in.source_duration = duration;
  // A pointer to a local, valid for as long as plan_cut runs within this function.
  plan_in.levels = &levels;
  // Left unset without a model, so the plan has no callback for checking repeats.
  if (with_model)
    plan_in.pair_check = [&ask, lang = in.lang](const std::vector<KeepSpan>& keeps, const std::vector<KeepPair>& pairs) {
      return check_repeat_pairs(ask, lang, keeps, pairs);
    };
  plan_in.heard = options.optAcoustic;
  SNIPORA_TRY(plan, plan_cut(plan_in, options));
  plan["transcript_words"] = words.size();
  plan["llm_model"] = with_model ? options.llmModel : "";

  json answer_transcript = transcript.is_object() ? transcript : json::object();
  // Replaces the words in a copy of the transcript with the aligned ones; raw_words holds them as
  // they came, and aligned tells whether the alignment step ran.
  answer_transcript["words"] = write_words_json(words);
  answer_transcript["raw_words"] = raw_words;
  answer_transcript["aligned"] = aligned;

  report("writing the final script", 0.98);
  ScriptModel script_model{[&ctx](const std::string& system, const std::string& user) {
                             return effort_fallback(ctx, system, user);
                           },
                           ctx.model};
  ScriptRecording recording{0, duration, "Recording"};
  // A null model pointer tells script mode that there is no model to ask. This call reads the plan
  // and the transcript, so it must come before both are moved into the answer.
  json script = run_script_mode(plan, answer_transcript, recording, in.samples, with_model ? &script_model : nullptr,
                                in.lang, script_instruction(in.script), [&](const std::string& text) { report(text, 0.99); });
  return json{{"cut", std::move(plan)}, {"transcript", std::move(answer_transcript)}, {"script", std::move(script)}};
}

}  // namespace snipora::cut
