#pragma once
// The cut pipeline: options, transcript (given, cached or fresh), speech timing, lines,
// pairs, the model's take choice, the plan and script mode, reported on `cut-progress`.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"
#include "cut/speech.h"
#include "cut/transcribe.h"
#include "shell/args.h"
#include "shell/call.h"

namespace snipora::cut {

struct CutPipelineInput {
  std::filesystem::path cut_folder;
  std::string tag, lang, format, script;
  std::optional<ProviderPair> stt, llm;
  std::optional<json> transcript;
  bool force = false;
  std::string meta;
  std::vector<std::int16_t> samples;  // 16 kHz mono
  double duration = 0;
  double options_number = 30.0;
  // How speech pieces are uploaded; the speech service unless a test says otherwise.
  SpeechUploadMaker uploader = speech_service_upload;
};

// True for "auto" or 2 to 3 ASCII lower-case letters.
bool is_language_code(const std::string& lang);

// "transcript-<16 hex digits>.json" for the speech model text, language and tag.
std::string transcript_cache_name(const std::optional<ProviderPair>& stt, const std::string& openai_model,
                                  const std::string& lang, const std::string& tag);

// True when some unread piece failed for a reason that may pass on a retry.
bool unread_is_retryable(const json& unread);

void emit_cut_progress(const AppHandle& app, const std::string& text, double fraction);

// The instruction text script mode is given for the user's script (empty when blank).
std::string script_instruction(const std::string& script);

Result<json> run_cut_pipeline(const CutPipelineInput& input, const AppHandle& app);

}  // namespace snipora::cut
