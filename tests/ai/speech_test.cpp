// Speech upload: the WAV of a piece, the upload's fields, retries, ai_transcribe.
#include <cmath>
#include <limits>
#include <set>
#include <thread>

#include "ai/speech_upload.h"
#include "fixture.h"
#include "shell/args.h"

namespace snipora::testing {
namespace {

using ai::SpeechChunk;
using ai::SpeechSpan;

// Sample i holds i - 30000 and values repeat only after 60001 samples, so within these short
// signals a cut that is off by one sample changes the result.
std::vector<std::int16_t> ramp(std::size_t n) {
  std::vector<std::int16_t> s(n);
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<std::int16_t>(static_cast<int>(i % 60001) - 30000);
  return s;
}

// Reads little-endian from the highest byte down. The cast to unsigned char keeps bytes of 0x80
// and above from being sign-extended into the upper bits. Bytes 40 1F 00 00 give 8000.
std::uint32_t u32(const std::string& b, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
  return v;
}
std::uint16_t u16(const std::string& b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8));
}

// The samples a WAV holds after its 44-byte header.
std::vector<std::int16_t> wav_samples(const std::string& wav) {
  // The WAV must have at least 44 bytes; with fewer the unsigned subtraction would wrap to a huge
  // size.
  std::vector<std::int16_t> out((wav.size() - 44) / 2);
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<std::int16_t>(u16(wav, 44 + 2 * i));
  return out;
}

std::vector<std::int16_t> slice(const std::vector<std::int16_t>& s, std::size_t a, std::size_t b) {
  return {s.begin() + static_cast<long>(a), s.begin() + static_cast<long>(b)};
}
// Builds what the joined form should contain: a quarter second of silence, 4000 samples, follows
// every part, the last and any empty one included.
std::vector<std::int16_t> joined(std::initializer_list<std::vector<std::int16_t>> parts) {
  std::vector<std::int16_t> out;
  for (const auto& p : parts) {
    out.insert(out.end(), p.begin(), p.end());
    out.insert(out.end(), 4000, 0);
  }
  return out;
}

TEST(SpeechWav, HeaderLayout) {
  auto s = ramp(16000);
  // The range 0.25 to 0.5 s covers samples 4000 up to but not including 8000, which is 8000 bytes
  // of data.
  auto wav = ai::speech_chunk_wav(s, {{}, 0.25, 0.5});
  ASSERT_EQ(wav.size(), 44u + 4000 * 2);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  // The RIFF size counts everything after its own field: 8044 bytes in all, less the first 8.
  EXPECT_EQ(u32(wav, 4), 8000u + 36);
  EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
  // The format block is 16 bytes long: type 1 for PCM, one channel, 16000 samples and therefore
  // 32000 bytes a second, 2 bytes a frame, 16 bits a sample.
  EXPECT_EQ(u32(wav, 16), 16u);
  EXPECT_EQ(u16(wav, 20), 1);
  EXPECT_EQ(u16(wav, 22), 1);
  EXPECT_EQ(u32(wav, 24), 16000u);
  EXPECT_EQ(u32(wav, 28), 32000u);
  EXPECT_EQ(u16(wav, 32), 2);
  EXPECT_EQ(u16(wav, 34), 16);
  EXPECT_EQ(wav.substr(36, 4), "data");
  EXPECT_EQ(u32(wav, 40), 8000u);
  EXPECT_EQ(wav_samples(wav), slice(s, 4000, 8000));
}

// A piece is sent as its whole range unless at least two usable spans have a pause of more than
// 0.6 s between them; then only the spans are sent, each followed by silence. A pause of exactly
// 0.6 s still gives the whole range. Spans with NaN or without positive length are dropped before
// that choice, so three spans can shrink to one.
TEST(SpeechWav, WholeOrJoinedForm) {
  auto s = ramp(48000);  // 3 s
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    SpeechChunk chunk;
    // Times are clamped to the signal, then multiplied by 16000 and rounded. A span from 4 to 5 s
    // in a 3 s signal yields no samples but keeps its silence. In the last case the start is 0.5
    // samples and rounds to 1, the end is 1.4992 and also rounds to 1, so the range is empty; a
    // start rounded to 0 would give one sample.
    std::vector<std::int16_t> expected;
  } cases[] = {
      {"no spans: whole range", {{}, 0.5, 1.0}, slice(s, 8000, 16000)},
      {"one span: whole range", {{{0.6, 0.7}}, 0.5, 1.0}, slice(s, 8000, 16000)},
      {"pause of exactly 0.6 s: whole range", {{{0.0, 0.4}, {1.0, 1.5}}, 0.0, 1.5}, slice(s, 0, 24000)},
      {"pause of 0.61 s: joined", {{{0.0, 0.4}, {1.01, 1.5}}, 0.0, 1.5},
       joined({slice(s, 0, 6400), slice(s, 16160, 24000)})},
      {"negative times count as 0", {{{-1.0, 0.1}, {1.0, 1.2}}, -0.5, 1.2}, joined({slice(s, 0, 1600), slice(s, 16000, 19200)})},
      {"negative chunk start", {{}, -2.0, 0.1}, slice(s, 0, 1600)},
      {"a span with NaN is dropped", {{{nan, 0.2}, {0.0, 0.1}, {1.0, 1.1}}, 0.0, 1.1},
       joined({slice(s, 0, 1600), slice(s, 16000, 17600)})},
      {"span past the end adds only silence", {{{2.5, 2.9}, {4.0, 5.0}}, 2.5, 5.0},
       joined({slice(s, 40000, 46400), {}})},
      {"empty spans are dropped, one left", {{{1.0, 1.0}, {2.0, 1.0}, {0.1, 0.2}}, 0.0, 0.5}, slice(s, 0, 8000)},
      {"halves round away from zero", {{}, 0.00003125, 0.0000937}, slice(s, 1, 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto wav = ai::speech_chunk_wav(s, c.chunk);
    EXPECT_EQ(u32(wav, 40), c.expected.size() * 2);
    EXPECT_EQ(wav_samples(wav), c.expected);
  }
}

// Extends the fake service with two seconds of samples and a record of what an upload does besides
// sending: the waits it asks for and the progress it reports.
struct SpeechTest : FakeServiceTest {
  std::vector<std::int16_t> samples = ramp(32000);
  std::vector<std::chrono::milliseconds> waits;
  std::vector<std::pair<std::string, double>> progress;
  // Progress arrives from several threads at once in the parallel test, so the list needs a lock.
  std::mutex progress_lock;

  std::unique_ptr<ai::SpeechUploadContext> context(ai::SpeechSettings settings, std::size_t chunks = 1) {
    // All pieces start out as the same half second; tests that need different ones overwrite
    // ctx->chunks afterwards.
    std::vector<SpeechChunk> list(chunks, SpeechChunk{{}, 0.0, 0.5});
    auto ctx = std::make_unique<ai::SpeechUploadContext>(samples, list, settings);
    // Waits are noted instead of slept, so a run through every retry takes no real time and its
    // delays can be compared exactly.
    ctx->sleep = [this](std::chrono::milliseconds w) { waits.push_back(w); };
    ctx->progress = [this](const std::string& t, double f) {
      std::lock_guard<std::mutex> g(progress_lock);
      progress.emplace_back(t, f);
    };
    return ctx;
  }
  static ai::SpeechSettings openai(std::string model = "", std::string language = "") {
    // The last value is filled in as it is for "credits", yet the upload test expects X-ZQ-Meta
    // with that provider only.
    return {std::move(model), std::move(language), "openai", "sk-1", "{\"m\":1}"};
  }
  std::vector<std::string> part_names(const RecordedRequest& r) {
    std::vector<std::string> names;
    for (const auto& p : r.parts) names.push_back(p.name);
    return names;
  }
};

// Model names are matched exactly, case included. An empty name and "whisper-1" become
// "gpt-transcribe", while "Whisper-1" is sent as given. Only the two gpt-4o names without a
// further suffix ask for log probabilities. The language is left out when it is empty or "auto",
// but "Auto" is sent.
TEST_F(SpeechTest, UploadFieldsAndHeaders) {
  struct Case {
    ai::SpeechSettings settings;
    std::string path;
    // Compared in order, so this also fixes that the file comes last.
    std::vector<std::string> parts;
    std::string model;
  } cases[] = {
      {openai(), "/v1/audio/transcriptions", {"model", "response_format", "file"}, "gpt-transcribe"},
      {openai("whisper-1"), "/v1/audio/transcriptions", {"model", "response_format", "file"}, "gpt-transcribe"},
      {openai("Whisper-1"), "/v1/audio/transcriptions", {"model", "response_format", "file"}, "Whisper-1"},
      {openai("gpt-4o-transcribe"), "/v1/audio/transcriptions", {"model", "response_format", "include[]", "file"},
       "gpt-4o-transcribe"},
      {openai("gpt-4o-mini-transcribe", "de"), "/v1/audio/transcriptions",
       {"model", "response_format", "language", "include[]", "file"}, "gpt-4o-mini-transcribe"},
      {openai("gpt-4o-transcribe-2"), "/v1/audio/transcriptions", {"model", "response_format", "file"}, "gpt-4o-transcribe-2"},
      {openai("", "auto"), "/v1/audio/transcriptions", {"model", "response_format", "file"}, "gpt-transcribe"},
      {openai("", "Auto"), "/v1/audio/transcriptions", {"model", "response_format", "language", "file"}, "gpt-transcribe"},
      {{"", "", "credits", "tok", "{\"m\":1}"}, "/v1/transcribe", {"model", "response_format", "file"}, "gpt-transcribe"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.settings.model + "/" + c.settings.language + "/" + c.settings.provider);
    fake.clear();
    auto ctx = context(c.settings);
    ASSERT_TRUE(ai::send_speech_chunk(*ctx, 0).ok());
    auto sent = fake.last();
    EXPECT_EQ(sent.path, c.path);
    // Stops the test on a mismatch, since the lines below dereference parts that might then be
    // absent.
    ASSERT_EQ(part_names(sent), c.parts);
    EXPECT_EQ(sent.part("model")->content, c.model);
    EXPECT_EQ(sent.part("response_format")->content, "json");
    if (auto* lang = sent.part("language")) {
      EXPECT_EQ(lang->content, c.settings.language);
    }
    if (auto* inc = sent.part("include[]")) {
      EXPECT_EQ(inc->content, "logprobs");
    }
    EXPECT_EQ(sent.part("file")->filename, "audio.wav");
    EXPECT_EQ(sent.part("file")->content_type, "audio/wav");
    EXPECT_EQ(sent.part("file")->content, ai::speech_chunk_wav(samples, ctx->chunks[0]));
    EXPECT_EQ(sent.header("Authorization"), "Bearer " + c.settings.key);
    EXPECT_TRUE(sent.header("Content-Type").starts_with("multipart/form-data; boundary=----zq"));
    EXPECT_EQ(sent.has_header("X-ZQ-Meta"), c.settings.provider == "credits");
  }
}

TEST(Multipart, Layout) {
  // The content holds a line break followed by two hyphens, much like the start of a delimiter,
  // and must still go through unchanged.
  auto m = ai::multipart_body({{"model", "m"}, {"language", "de"}}, std::string_view("RIFF\r\n--x", 9));
  ASSERT_TRUE(m.content_type.starts_with("multipart/form-data; boundary=----zq"));
  // The boundary is taken from the content type, so the test fixes only its beginning and the body
  // must use the same one.
  std::string b = m.content_type.substr(std::string("multipart/form-data; boundary=").size());
  EXPECT_GT(b.size(), 6u);
  EXPECT_EQ(m.body, "--" + b + "\r\nContent-Disposition: form-data; name=\"model\"\r\n\r\nm\r\n" + "--" + b +
                        "\r\nContent-Disposition: form-data; name=\"language\"\r\n\r\nde\r\n" + "--" + b +
                        "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"audio.wav\"\r\n"
                        "Content-Type: audio/wav\r\n\r\nRIFF\r\n--x\r\n--" +
                        b + "--\r\n");
}

TEST_F(SpeechTest, SizeLimitIsCheckedBeforeAnyRequest) {
  // At this count the WAV is exactly as large as the limit, header included; one more sample makes
  // it 2 bytes too large.
  const std::size_t most = (ai::kSpeechUploadLimit - 44) / 2;  // 12,582,890 samples
  for (std::size_t n : {most, most + 1}) {
    SCOPED_TRACE(n);
    fake.clear();
    // The samples are replaced before the context is built, so the context works on the new
    // length.
    samples.assign(n, 7);
    auto ctx = context(openai());
    ctx->chunks[0] = {{}, 0.0, static_cast<double>(n) / 16000.0};
    auto r = ai::send_speech_chunk(*ctx, 0);
    if (n == most) {
      ASSERT_TRUE(r.ok()) << r.error();
      EXPECT_EQ(fake.last().part("file")->content.size(), ai::kSpeechUploadLimit);
    } else {
      EXPECT_EQ(r.error(), "it is over OpenAI's 25 MB limit");
      EXPECT_EQ(fake.count(), 0u);
    }
  }
}

using ms = std::chrono::milliseconds;

// At most five requests are made, with waits that double from 2 s to 16 s and none after the last
// failure. The decision goes by the error text, not just the status: "refused" stops even a 429,
// while a 400 is retried if its message mentions 429 or "timed out". A reply that isn't JSON
// counts as final.
TEST_F(SpeechTest, RetriesByTheRules) {
  struct Case {
    const char* name;
    std::vector<Scripted> replies;
    std::size_t requests;
    std::vector<ms> waits;
    std::string error;  // "" for success
  } cases[] = {
      {"500, 500, 200", {Scripted::error(500, "x"), Scripted::error(500, "y"), Scripted::json_reply(speech_reply("hi"))},
       3, {ms(2000), ms(4000)}, ""},
      {"refused stops", {Scripted::error(401, "bad key")}, 1, {}, "The AI key was refused (401). Check it in Settings. bad key"},
      {"refused and busy stops", {Scripted::error(429, "key refused")}, 1, {},
       "The AI service is busy or your limit is reached. Try again in a minute. key refused"},
      {"five failures",
       {Scripted::error(503, "1"), Scripted::error(502, "2"), Scripted::error(504, "3"), Scripted::error(500, "4"),
        Scripted::error(500, "5")},
       5, {ms(2000), ms(4000), ms(8000), ms(16000)}, "AI error 500: 5"},
      {"400 is not retried", {Scripted::error(400, "bad audio")}, 1, {}, "AI error 400: bad audio"},
      {"400 naming 429 is retried", {Scripted::error(400, "code 429"), Scripted::json_reply(speech_reply("ok"))}, 2,
       {ms(2000)}, ""},
      {"400 saying timed out is retried", {Scripted::error(400, "upstream timed out"), Scripted::json_reply(speech_reply(""))},
       2, {ms(2000)}, ""},
      {"not JSON is not retried", {Scripted::text("<html>")}, 1, {},
       "unreadable reply: parse error at line 1, column 1: syntax error while parsing value - invalid literal; last read: '<'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fake.clear();
    waits.clear();
    progress.clear();
    // Replies to one path are used up in the order they were added, one for each attempt.
    for (const auto& r : c.replies) fake.reply("/v1/audio/transcriptions", r);
    auto ctx = context(openai());
    auto r = ai::send_speech_chunk(*ctx, 0);
    EXPECT_EQ(r.ok() ? "" : r.error(), c.error);
    EXPECT_EQ(fake.count(), c.requests);
    EXPECT_EQ(waits, c.waits);
    // Only a success raises the done count, stores a reply and reports progress; a failed piece
    // leaves all three untouched.
    EXPECT_EQ(ctx->done.load(), c.error.empty() ? 1u : 0u);
    EXPECT_EQ(ctx->reply(0).has_value(), c.error.empty());
    EXPECT_EQ(progress.size(), c.error.empty() ? 1u : 0u);
  }
}

TEST_F(SpeechTest, TransportFailuresAreRetriedAndNamed) {
  setenv("SNIPORA_OPENAI_BASE", ("http://127.0.0.1:" + std::to_string(closed_port())).c_str(), 1);
  auto ctx = context(openai());
  auto r = ai::send_speech_chunk(*ctx, 0);
  EXPECT_TRUE(r.error().starts_with("Could not reach the speech service: connection failed")) << r.error();
  // Four waits mean five attempts, the same limit as for server errors.
  EXPECT_EQ(waits.size(), 4u);
  EXPECT_TRUE(ai::is_retryable_error(r.error()));
  EXPECT_TRUE(front_end_retries(r.error()));
}

TEST_F(SpeechTest, OtherProvidersCannotTranscribe) {
  auto ctx = context({"", "", "groq", "k", ""});
  auto r = ai::send_speech_chunk(*ctx, 0);
  EXPECT_TRUE(r.error().starts_with("groq cannot turn speech into text")) << r.error();
  // The provider is turned down before anything is sent, and the error isn't one that gets
  // retried.
  EXPECT_EQ(fake.count(), 0u);
  EXPECT_TRUE(waits.empty());
}

TEST_F(SpeechTest, StoredReplyAndProgress) {
  auto ctx = context(openai(), 4);
  fake.reply("/v1/audio/transcriptions",
             Scripted::json_reply(speech_reply("  " + std::string(80, 'a') + " ", {{"hello", 0.1, 0.4}}, {-0.05})));
  fake.reply("/v1/audio/transcriptions", Scripted::json_reply({{"words", json::array()}}));
  // Piece 2 goes first on purpose: replies are stored under the piece's index, whereas progress
  // counts finished pieces, so this one reports 1/4.
  ASSERT_TRUE(ai::send_speech_chunk(*ctx, 2).ok());
  ASSERT_TRUE(ai::send_speech_chunk(*ctx, 0).ok());
  EXPECT_EQ((*ctx->reply(2))["words"][0]["word"], "hello");
  EXPECT_EQ(*ctx->reply(0), json({{"words", json::array()}}));
  EXPECT_FALSE(ctx->reply(1).has_value());
  ASSERT_EQ(progress.size(), 2u);
  // The text is trimmed and then cut from 80 to 70 characters. A reply without text, as for the
  // second piece, leaves nothing after the two blanks.
  EXPECT_EQ(progress[0].first, "1/4  " + std::string(70, 'a'));
  // Uploads fill the range from 0.05 to 0.97: one of four pieces gives 0.28, two give 0.51.
  EXPECT_DOUBLE_EQ(progress[0].second, 0.05 + 0.92 * 0.25);
  EXPECT_EQ(progress[1].first, "2/4  ");
  EXPECT_DOUBLE_EQ(progress[1].second, 0.05 + 0.92 * 0.5);
}

TEST_F(SpeechTest, ParallelPiecesKeepTheirOwnReplies) {
  auto ctx = context(openai(), 8);
  // Each piece has its own length, so its WAV size identifies it: 3244 bytes for piece 0, 25644
  // for piece 7. The service answers with the size it received, and a reply stored under the wrong
  // index would show.
  for (std::size_t i = 0; i < 8; ++i) ctx->chunks[i] = {{}, 0.0, 0.1 * static_cast<double>(i + 1)};
  fake.respond_with("/v1/audio/transcriptions", [](const RecordedRequest& r) {
    return Scripted::json_reply(speech_reply(std::to_string(r.part("file")->content.size())));
  });
  std::vector<std::thread> workers;
  for (std::size_t i = 0; i < 8; ++i) workers.emplace_back([&, i] { EXPECT_TRUE(ai::send_speech_chunk(*ctx, i).ok()); });
  for (auto& w : workers) w.join();
  for (std::size_t i = 0; i < 8; ++i)
    EXPECT_EQ((*ctx->reply(i))["text"], std::to_string(44 + 2 * 1600 * (i + 1))) << i;
  EXPECT_EQ(ctx->done.load(), 8u);
  std::set<std::string> counts;
  for (const auto& [text, fraction] : progress) counts.insert(text.substr(0, text.find('/')));
  // Eight different counts show that no two threads reported the same number of finished pieces.
  // The order of the reports is left open.
  EXPECT_EQ(counts.size(), 8u);
  // An index just past the end gives an error instead of reading beyond the list.
  EXPECT_EQ(ai::send_speech_chunk(*ctx, 8).error(), "no such speech piece");
}

// The match is case-sensitive, and "AI error 500" counts only at the start of the text. "timed
// out" may stand further in, as in "Operation timed out after 1 ms". Of the server errors, 501 is
// not retried.
TEST(RetryableError, Table) {
  struct Case {
    const char* text;
    bool retry;
  } cases[] = {
      {"Could not reach the speech service: x", true}, {"OpenAI did not respond in time", true},
      {"AI error 500: ", true},  {"AI error 502: x", true}, {"AI error 503: x", true}, {"AI error 504: x", true},
      {"AI error 501: x", false}, {"AI error 404: x", false}, {"x AI error 500", false},
      {"The AI service is busy or your limit is reached.", true}, {"Operation timed out after 1 ms (28)", true},
      {"Timed out", false},      {"could not reach", false}, {"The AI key was refused (401).", false},
      {"unreadable reply: x", false},
  };
  for (const auto& c : cases) EXPECT_EQ(ai::is_retryable_error(c.text), c.retry) << c.text;
}

// ---- ai_transcribe ----

Headers transcribe_headers(const std::string& provider, const std::string& prompt, const std::string& language = "") {
  // The prompt travels in a header, where line breaks and non-ASCII bytes would cause trouble, so
  // it is sent as base64.
  std::string b64 = encode_base64(reinterpret_cast<const std::uint8_t*>(prompt.data()), prompt.size());
  return {{"provider", provider}, {"key", "sk-9"}, {"language", language}, {"prompt", b64}, {"meta", "mm"}};
}

TEST_F(SpeechTest, TranscribeCommand) {
  Bytes audio = {'R', 'I', 'F', 'F', 0, 1, 2};
  std::string long_prompt;
  // This letter takes two bytes in UTF-8, so the prompt is 2000 bytes long. The expected cut at
  // 1600 bytes keeps 800 whole characters and splits none.
  for (int i = 0; i < 1000; ++i) long_prompt += "é";
  struct Case {
    const char* name;
    Headers headers;
    // A prompt of blanks only is left out, but one with other text keeps its outer blanks.
    std::optional<std::string> prompt;  // the prompt field sent, none when absent
    std::string path;
  } cases[] = {
      {"spaces only", transcribe_headers("openai", "   "), std::nullopt, "/v1/audio/transcriptions"},
      {"1000 characters", transcribe_headers("openai", long_prompt), long_prompt.substr(0, 1600), "/v1/audio/transcriptions"},
      {"kept untrimmed", transcribe_headers("credits", " Snipora "), " Snipora ", "/v1/transcribe"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fake.clear();
    fake.reply(c.path, Scripted::text("{\"text\":\"hi\"}  ", 200));
    auto r = call("ai_transcribe", Payload(audio), c.headers);
    ASSERT_TRUE(r.ok()) << r.error();
    // The body comes back as text, trailing blanks included, so the command must not parse and
    // rewrite it.
    EXPECT_EQ(r.value().as_json(), "{\"text\":\"hi\"}  ");
    auto sent = fake.last();
    EXPECT_EQ(sent.path, c.path);
    ASSERT_NE(sent.part("model"), nullptr);
    ASSERT_NE(sent.part("file"), nullptr);
    EXPECT_EQ(sent.part("model")->content, "gpt-transcribe");
    EXPECT_EQ(sent.part("include[]"), nullptr);
    EXPECT_EQ(sent.part("file")->content, std::string(audio.begin(), audio.end()));
    if (c.prompt) {
      ASSERT_NE(sent.part("prompt"), nullptr);
      EXPECT_EQ(sent.part("prompt")->content, *c.prompt);
    } else {
      EXPECT_EQ(sent.part("prompt"), nullptr);
    }
  }
  // A base64 JSON body works as well as a raw one.
  auto r = call("ai_transcribe", Payload(json{{"b64", "UklGRg=="}}), transcribe_headers("openai", "", "auto"));
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(fake.last().part("file")->content, "RIFF");
  EXPECT_EQ(fake.last().part("language"), nullptr);

  fake.clear();
  // An object without audio fails before any request is made.
  EXPECT_FALSE(call("ai_transcribe", Payload(json::object()), transcribe_headers("openai", "")).ok());
  EXPECT_EQ(fake.count(), 0u);
  r = call("ai_transcribe", Payload(audio), transcribe_headers("anthropic", ""));
  EXPECT_TRUE(r.error().starts_with("anthropic cannot turn speech into text")) << r.error();
  fake.reply("/v1/audio/transcriptions", Scripted::error(500, "down"));
  r = call("ai_transcribe", Payload(audio), transcribe_headers("openai", ""));
  EXPECT_EQ(r.error(), "AI error 500: down");
  // The count runs from the last clear, so it also shows that the anthropic call sent nothing.
  // Unlike send_speech_chunk, this command doesn't retry a 500 itself.
  EXPECT_EQ(fake.count(), 1u);  // one attempt only
}

}  // namespace
}  // namespace snipora::testing
