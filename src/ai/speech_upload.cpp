/*
 * Sends audio to a speech service along two roads that meet in upload_once, which builds the
 * multipart body, posts it and applies the shared reply rules. For a recording, send_speech_chunk
 * cuts one piece into a WAV, repeats passing failures with growing waits and stores the parsed
 * reply in that piece's slot. For dictation, transcribe_upload sends ready-made file bytes once
 * and returns the reply text. Worker threads share one SpeechUploadContext: each slot has its own
 * lock and the counter is atomic. Whether to retry is read from the error's wording, so those
 * texts are part of the logic.
 */
#include "ai/speech_upload.h"

#include <cmath>
#include <cstring>
#include <thread>

#include "ai/reply.h"
#include "ai/services.h"
#include "common/utf8.h"
#include "shell/startup.h"

namespace snipora::ai {
namespace {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// Used for cutting the samples and for the WAV header, so it must match the rate of the samples
// handed in.
constexpr int kRate = 16000;
constexpr std::size_t kGapSamples = 4000;  // 0.25 s of silence after each joined span
constexpr int kAttempts = 5;

bool has(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

// Gives the nearest sample, held within 0 to count: 1.5 s is 24000, or 20000 when there are only
// 20000 samples. The comparisons are negated so that not-a-number lands on 0, and huge times
// return before llround, which cannot represent them.
std::size_t sample_index(double t, std::size_t count) {
  if (!(t >= 0)) return 0;  // below zero or not a number
  double x = t * kRate;
  if (!(x < static_cast<double>(count))) return count;
  auto i = static_cast<std::size_t>(std::llround(x));
  return i > count ? count : i;
}

// WAV numbers are little-endian. Shifting gives that on any machine: 16000 (0x3E80) becomes 80 3E
// 00 00.
void put_u32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void put_u16(std::string& out, std::uint16_t v) {
  out.push_back(static_cast<char>(v & 0xff));
  out.push_back(static_cast<char>(v >> 8));
}

void put_samples(std::string& out, std::span<const std::int16_t> s) {
  std::size_t at = out.size();
  out.resize(at + s.size() * 2);
  for (std::size_t i = 0; i < s.size(); ++i) {
    // The unsigned copy keeps the bits of negative samples: -2 becomes 0xFFFE, written as FE FF.
    auto u = static_cast<std::uint16_t>(s[i]);
    out[at + 2 * i] = static_cast<char>(u & 0xff);
    out[at + 2 * i + 1] = static_cast<char>(u >> 8);
  }
}

std::string cannot_transcribe(const std::string& provider) {
  return provider + " cannot turn speech into text; use OpenAI or a Snipora account";
}

bool provider_served(const std::string& p) { return p == "openai" || p == "credits"; }

std::string speech_url(const std::string& provider) {
  return provider == "credits" ? hosted_base() + "/v1/transcribe" : openai_base() + "/v1/audio/transcriptions";
}

// One upload of prepared fields and file bytes: the reply text or an error text.
Result<std::string> upload_once(const SpeechSettings& s, const std::vector<std::pair<std::string, std::string>>& fields,
                                std::string_view file) {
  Multipart m = multipart_body(fields, file);
  // The content type names the boundary used inside the body, so both must come from the same
  // multipart_body call.
  HeaderList headers = {{"Authorization", "Bearer " + s.key}, {"Content-Type", m.content_type}};
  if (s.provider == "credits") headers.emplace_back("X-ZQ-Meta", s.meta);
  auto sent = send_upload(speech_url(s.provider), headers, std::move(m.body));
  // This beginning is what is_retryable_error looks for, so a changed wording would end the
  // retries after transport failures.
  if (!sent) return fail("Could not reach the speech service: " + sent.error());
  return ai_error_message(std::move(sent.value()));
}

bool language_set(const std::string& language) { return !language.empty() && language != "auto"; }

Result<std::string> chunk_attempt(const SpeechSettings& s, const std::string& wav) {
  if (!provider_served(s.provider)) return fail(cannot_transcribe(s.provider));
  std::string model = (s.model.empty() || s.model.rfind("whisper", 0) == 0) ? std::string("gpt-transcribe") : s.model;
  std::vector<std::pair<std::string, std::string>> fields = {{"model", model}, {"response_format", "json"}};
  if (language_set(s.language)) fields.emplace_back("language", s.language);
  // Compared by exact name, so the default "gpt-transcribe" does not ask for these.
  if (model == "gpt-4o-transcribe" || model == "gpt-4o-mini-transcribe") fields.emplace_back("include[]", "logprobs");
  return upload_once(s, fields, wav);
}

}  // namespace

// Members are set up in the order they are declared. The slots are counted from the member
// `chunks`, since the parameter has been moved from by then, so `chunks` must stay declared before
// `slots`. Adding chunks later would leave them without a slot.
SpeechUploadContext::SpeechUploadContext(std::span<const std::int16_t> samples_, std::vector<SpeechChunk> chunks_,
                                         SpeechSettings settings_)
    : samples(samples_),
      chunks(std::move(chunks_)),
      settings(std::move(settings_)),
      slots(new SpeechReplySlot[chunks.size()]) {}

// Returns a copy made under the slot's lock. It is empty for an index out of range and for a piece
// with no stored reply yet.
std::optional<json> SpeechUploadContext::reply(std::size_t index) const {
  if (index >= chunks.size()) return std::nullopt;
  std::lock_guard<std::mutex> g(slots[index].lock);
  return slots[index].value;
}

// Spans without length are dropped first. Spans 0-2 s and 3-5 s have a pause of 1 s, so each gives
// 32000 samples plus 4000 of silence: 72000 samples, 144044 bytes with the header. With 0-2 s and
// 2.5-5 s the pause is too short, and the chunk's range from start to end is taken, pauses
// included. One span alone also takes that road.
std::string speech_chunk_wav(std::span<const std::int16_t> samples, const SpeechChunk& chunk) {
  std::vector<SpeechSpan> kept;
  for (const auto& s : chunk.spans)
    if (s.end > s.start) kept.push_back(s);
  bool joined = false;
  for (std::size_t i = 1; i < kept.size(); ++i)
    if (kept[i].start - kept[i - 1].end > 0.6) joined = true;

  std::size_t n = samples.size();
  std::vector<std::pair<std::size_t, std::size_t>> ranges;  // sample [from, to) of each part
  if (joined) {
    for (const auto& s : kept) ranges.emplace_back(sample_index(s.start, n), sample_index(s.end, n));
  } else {
    ranges.emplace_back(sample_index(chunk.start, n), sample_index(chunk.end, n));
  }
  std::size_t count = 0;
  // The header is written before the samples, so this sum must follow the same rules as the
  // writing loop below, silence included.
  for (auto [a, b] : ranges) count += (b > a ? b - a : 0) + (joined ? kGapSamples : 0);

  std::string out;
  out.reserve(44 + count * 2);
  // The cap keeps data + 36 within the 32-bit size field.
  std::uint32_t data = static_cast<std::uint32_t>(std::min<std::size_t>(count * 2, 0xffffffffu - 36));
  out += "RIFF";
  // The size field counts everything after its own first 8 bytes: the 44-byte header less 8, plus
  // the data.
  put_u32(out, data + 36);
  out += "WAVEfmt ";
  put_u32(out, 16);
  put_u16(out, 1);
  put_u16(out, 1);
  put_u32(out, kRate);
  // Bytes per second: 16000 samples of 2 bytes, one channel.
  put_u32(out, kRate * 2);
  put_u16(out, 2);
  put_u16(out, 16);
  out += "data";
  put_u32(out, data);
  for (auto [a, b] : ranges) {
    if (b > a) put_samples(out, samples.subspan(a, b - a));
    if (joined) out.append(kGapSamples * 2, '\0');
  }
  return out;
}

Multipart multipart_body(const std::vector<std::pair<std::string, std::string>>& fields, std::string_view file) {
  auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch());
  std::string boundary = "----zq" + std::to_string(ns.count());
  std::string body;
  body.reserve(file.size() + 2048);
  for (const auto& [name, value] : fields) {
    body += "--" + boundary + "\r\n";
    body += "Content-Disposition: form-data; name=\"" + name + "\"\r\n\r\n";
    body += value + "\r\n";
  }
  body += "--" + boundary + "\r\n";
  body += "Content-Disposition: form-data; name=\"file\"; filename=\"audio.wav\"\r\n";
  body += "Content-Type: audio/wav\r\n\r\n";
  body.append(file);
  // The line break before the boundary belongs to the boundary, so the file's bytes arrive without
  // an addition.
  body += "\r\n--" + boundary + "--\r\n";
  return {"multipart/form-data; boundary=" + boundary, std::move(body)};
}

Result<HttpReply> send_upload(const std::string& url, const std::vector<std::pair<std::string, std::string>>& headers,
                              std::string body) {
  HttpRequest r;
  r.method = "POST";
  r.url = url;
  r.headers = headers;
  r.body = std::move(body);
  return http_send(r);
}

// Matches the texts made by upload_once, ai_error_message and curl. "AI error 503: ..." passes,
// "AI error 400: ..." does not, unless its detail holds "busy" or "timed out".
bool is_retryable_error(const std::string& e) {
  if (e.rfind("Could not reach", 0) == 0 || e.rfind("OpenAI did not respond", 0) == 0) return true;
  if (has(e, "busy") || has(e, "timed out")) return true;
  for (const char* s : {"AI error 500", "AI error 502", "AI error 503", "AI error 504"})
    if (e.rfind(s, 0) == 0) return true;
  return false;
}

Status send_speech_chunk(SpeechUploadContext& ctx, std::size_t index) {
  if (index >= ctx.chunks.size()) return fail("no such speech piece");
  // Built once before the loop, since every attempt sends the same bytes.
  std::string wav = speech_chunk_wav(ctx.samples, ctx.chunks[index]);
  // At 32000 bytes per second the limit is reached after about 786 s of audio.
  if (wav.size() > kSpeechUploadLimit) return fail("it is over OpenAI's 25 MB limit");

  std::chrono::milliseconds wait(2000);
  std::string text;
  for (int attempt = 1;; ++attempt) {
    auto r = chunk_attempt(ctx.settings, wav);
    if (r) {
      text = std::move(r.value());
      break;
    }
    const std::string& e = r.error();
    // "refused" wins over everything else: a wrong key stays wrong, even if the service's detail
    // mentions a passing trouble.
    bool again = !has(e, "refused") && (is_retryable_error(e) || has(e, "429")) && attempt < kAttempts;
    if (!again) return r.take_error();
    if (ctx.sleep)
      ctx.sleep(wait);
    else
      std::this_thread::sleep_for(wait);  // resumes after interruptions until the time has passed
    // The waits are 2, 4, 8 and 16 s, so a piece that fails five times has waited 30 s between its
    // attempts.
    wait *= 2;
  }

  auto parsed = parse_json_text(text);
  // An answer that does not parse is not asked for again; the slot stays empty and the counter
  // does not grow.
  if (!parsed) return fail("unreadable reply: " + parsed.error());
  std::string preview;
  const json& v = parsed.value();
  // A reply without a text still counts as done, with an empty preview. This has to come before
  // the store below, which moves the value that `v` refers to.
  if (v.is_object() && v.contains("text") && v["text"].is_string())
    preview = utf8_head(trim_text(v["text"].get<std::string>()), 70);
  {
    std::lock_guard<std::mutex> g(ctx.slots[index].lock);
    ctx.slots[index].value = std::move(parsed.value());
  }
  // The increment returns this thread's own number, so no two pieces report the same count, though
  // their calls may arrive out of order. The slot is filled first, so a piece that is counted
  // already has its reply.
  std::size_t done = ++ctx.done;
  std::size_t total = ctx.chunks.size();
  // The fraction runs from just above 0.05 to 0.97: piece 5 of 10 reports 0.51. The total cannot
  // be zero here, because the index was below it.
  if (ctx.progress)
    ctx.progress(std::to_string(done) + "/" + std::to_string(total) + "  " + preview,
                 0.05 + 0.92 * static_cast<double>(done) / static_cast<double>(total));
  return ok_status();
}

Result<std::string> transcribe_upload(const std::string& provider, const std::string& key, const std::string& language,
                                      const std::string& prompt, const std::string& meta, const Bytes& audio) {
  // upload_once does not check the provider and would send an unknown one to the OpenAI address.
  if (!provider_served(provider)) return fail(cannot_transcribe(provider));
  std::vector<std::pair<std::string, std::string>> fields = {{"model", "gpt-transcribe"}, {"response_format", "json"}};
  if (language_set(language)) fields.emplace_back("language", language);
  // Trimming only decides whether there is a prompt at all; the text sent is the untrimmed one,
  // shortened.
  if (!trim_unicode(prompt).empty()) fields.emplace_back("prompt", utf8_head(prompt, 800));
  // The model stays empty because upload_once does not read it; the model sent is the one in the
  // fields.
  SpeechSettings s{"", language, provider, key, meta};
  return upload_once(s, fields, std::string_view(reinterpret_cast<const char*>(audio.data()), audio.size()));
}

}  // namespace snipora::ai
