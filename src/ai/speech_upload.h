#pragma once
// Speech to text: one piece of a recording uploaded as a WAV with retries, the dictation
// upload of ai_transcribe, and the rule that tells a passing failure from a lasting one.
//
// The transcription stage builds one SpeechUploadContext per recording and calls
// send_speech_chunk for each piece from its worker threads:
//
//   ai::SpeechUploadContext ctx(samples, chunks, settings);
//   ctx.progress = [&](const std::string& text, double fraction) { ... };
//   if (auto s = ai::send_speech_chunk(ctx, i); !s) record(i, s.error());
//   std::optional<json> reply = ctx.reply(i);
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "ai/http.h"
#include "common/result.h"
#include "shell/call.h"

namespace snipora::ai {

struct SpeechSpan {
  double start = 0;
  double end = 0;
};

// One piece of a recording, times in seconds from the recording's start.
struct SpeechChunk {
  std::vector<SpeechSpan> spans;
  double start = 0;
  double end = 0;
};

struct SpeechSettings {
  std::string model;     // empty or "whisper...": "gpt-transcribe"
  std::string language;  // empty or "auto": the service detects it
  std::string provider;  // "openai" or "credits"
  std::string key;       // OpenAI key, or the account token
  std::string meta;      // for the hosted service only
};

struct SpeechReplySlot {
  std::mutex lock;
  std::optional<json> value;
};

// What one transcription lends every upload. Only the slots and the counter change.
struct SpeechUploadContext {
  SpeechUploadContext(std::span<const std::int16_t> samples, std::vector<SpeechChunk> chunks, SpeechSettings settings);

  std::span<const std::int16_t> samples;  // 16 kHz mono; the caller keeps them alive
  std::vector<SpeechChunk> chunks;
  SpeechSettings settings;
  std::unique_ptr<SpeechReplySlot[]> slots;  // one per chunk
  std::atomic<std::size_t> done{0};
  // Called from several threads at once with "done/total  preview" and a fraction.
  std::function<void(const std::string& text, double fraction)> progress;
  // The wait between attempts; a plain sleep unless a test puts its own here.
  std::function<void(std::chrono::milliseconds)> sleep;

  std::optional<json> reply(std::size_t index) const;  // the stored reply of a chunk
};

// Uploads chunk `index` (below chunks.size()) with up to five attempts; on success its
// reply is in its slot, `done` has grown by one and progress was called once.
Status send_speech_chunk(SpeechUploadContext& ctx, std::size_t index);

// The chunk's WAV: its spans back to back (each followed by 0.25 s of silence) when a
// pause between them is over 0.6 s, else its whole range.
std::string speech_chunk_wav(std::span<const std::int16_t> samples, const SpeechChunk& chunk);
inline constexpr std::size_t kSpeechUploadLimit = 25165824;  // bytes, header included

struct Multipart {
  std::string content_type;
  std::string body;
};
Multipart multipart_body(const std::vector<std::pair<std::string, std::string>>& fields, std::string_view file);

// POSTs the body; a transport failure is the client's text.
Result<HttpReply> send_upload(const std::string& url, const std::vector<std::pair<std::string, std::string>>& headers,
                              std::string body);

bool is_retryable_error(const std::string& error);

// The dictation upload: one attempt, the reply body as text.
Result<std::string> transcribe_upload(const std::string& provider, const std::string& key, const std::string& language,
                                      const std::string& prompt, const std::string& meta, const Bytes& audio);

}  // namespace snipora::ai
