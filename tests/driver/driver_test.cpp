/*
 * Runs the cut pipeline on synthetic sound, with fakes in place of the transcription and
 * language-model services, and checks the returned JSON, the progress events and the files left in
 * the cut folder. The fixture hands out an input with no provider and no transcript; tests fill in
 * what they need, call run_cut_pipeline and often run it again with a field or two changed.
 * Progress events reach a test through the app handle it passes in, so runs are told apart by
 * giving them separate collectors. The last test goes through the command layer, where the sound
 * comes from a file in the cache.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <mutex>

#include "cut/driver.h"
#include "cut/words.h"
#include "support/fake_service.h"
#include "support/harness.h"

namespace snipora::cut {
namespace {

namespace fs = std::filesystem;
using testing::FakeService;
using testing::Scripted;
using testing::ServiceEnv;

// Voice-like bursts at 16 kHz: one per (start, end) in seconds, silence elsewhere.
std::vector<std::int16_t> bursts(double seconds, std::initializer_list<std::pair<double, double>> on) {
  std::vector<std::int16_t> s(static_cast<std::size_t>(seconds * 16000), 0);
  // Start is inclusive and end exclusive: {1.0, 2.0} fills samples 16000 to 31999. A burst that
  // runs past the end is clipped.
  for (auto [a, b] : on)
    for (auto n = static_cast<std::size_t>(a * 16000); n < static_cast<std::size_t>(b * 16000) && n < s.size(); ++n) {
      double t = n / 16000.0;
      s[n] = static_cast<std::int16_t>(6000 * (std::sin(2 * M_PI * 180 * t) + 0.5 * std::sin(2 * M_PI * 360 * t)));
    }
  return s;
}

json word(const std::string& w, double s, double e) { return {{"w", " " + w}, {"s", s}, {"e", e}, {"p", 0.95}, {"seg", 0}}; }

// Records every cut-progress event.
struct Progress {
  AppHandle app;
  std::mutex lock;
  std::vector<std::pair<double, std::string>> seen;
  Progress() {
    // The sink keeps a pointer to this object, so a Progress must outlive the runs that use its
    // handle. The mutex member already rules out copies.
    app.sink = std::make_shared<std::function<void(const std::string&, const json&)>>(
        [this](const std::string& name, const json& p) {
          if (name != "cut-progress") return;
          std::lock_guard<std::mutex> g(lock);
          // The payload is [fraction, text]. A fraction that is not a number is kept as -1, which
          // breaks the rising order checked below if it follows a real one.
          seen.emplace_back(p[0].is_number() ? p[0].get<double>() : -1.0, p[1].get<std::string>());
        });
  }
  bool saw(const std::string& text) {
    for (auto& [f, t] : seen)
      if (t == text) return true;
    return false;
  }
};

struct Driver : ::testing::Test {
  CutPipelineInput input() {
    CutPipelineInput in;
    in.cut_folder = home.cache() / "cut";
    in.tag = "t1";
    in.lang = "en";
    in.format = "long";
    // The bursts line up with given_transcript: two words in the first, four in the second, one in
    // the third. The length in seconds must agree with duration below.
    in.samples = bursts(8, {{1.0, 2.0}, {3.0, 4.2}, {5.0, 6.0}});
    in.duration = 8;
    return in;
  }
  json given_transcript() {
    return json{{"words", {word("hello", 1.0, 1.4), word("there", 1.5, 1.95), word("this", 3.0, 3.3),
                           word("is", 3.35, 3.5), word("a", 3.55, 3.6), word("test", 3.7, 4.2),
                           word("goodbye", 5.0, 5.9)}},
                {"language", "en"}};
  }
  testing::TempHome home;
};

TEST(DriverRules, LanguagesCacheNamesAndRetryableUnread) {
  for (const char* ok : {"en", "kn", "auto", "fil"}) EXPECT_TRUE(is_language_code(ok)) << ok;
  for (const char* bad : {"EN", "e", "engl", "auto ", "", "e1"}) EXPECT_FALSE(is_language_code(bad)) << bad;
  // The three names differ in the provider alone, so transcripts from different providers do not
  // mix. The exact text is pinned because a new way of deriving it would miss files already
  // cached.
  EXPECT_EQ(transcript_cache_name(std::nullopt, "gpt-transcribe", "en", "t1"), "transcript-54eb260d0e68a657.json");
  EXPECT_EQ(transcript_cache_name(ProviderPair{"openai", "k"}, "gpt-transcribe", "en", "t1"),
            "transcript-f6591e9f8be0333c.json");
  EXPECT_EQ(transcript_cache_name(ProviderPair{"credits", "k"}, "gpt-transcribe", "en", "t1"),
            "transcript-e88fa7e67ec75c64.json");
  // One timeout in the list is enough. Below, a bare number and a why that is not text are passed
  // over.
  EXPECT_TRUE(unread_is_retryable(json::parse(R"j([{"why":"x"},{"why":"Operation timed out (28)"}])j")));
  EXPECT_FALSE(unread_is_retryable(json::parse(R"([{"why":"The AI key was refused"}, 5, {"why": 3}])")));
  EXPECT_FALSE(unread_is_retryable(json(nullptr)));
  EXPECT_EQ(script_instruction(" \n "), "");
  std::string long_script;
  for (int k = 0; k < 20000; ++k) long_script += "\xC3\xA9";  // two bytes, one character
  std::string inst = script_instruction(long_script);
  EXPECT_EQ(inst.find(std::string(14000 * 2, 'x')), std::string::npos);
  // The wording around the script is the size for "a" less one byte. What is left is 28000 bytes,
  // so the limit counts 14000 characters and not bytes: 20000 two-byte characters are cut to
  // 14000.
  EXPECT_EQ(inst.size(), script_instruction("a").size() - 1 + 14000 * 2);
}

TEST_F(Driver, FailuresInStageOrder) {
  Progress p;
  auto in = input();
  in.lang = "EN";
  // The language is checked before the words are looked for: this input has no provider either,
  // yet the language is what gets reported.
  EXPECT_EQ(run_cut_pipeline(in, p.app).error(), "\"EN\" is not a language code.");
  in.lang = "";
  EXPECT_EQ(run_cut_pipeline(in, p.app).error(), "\"\" is not a language code.");
  in.lang = "en";
  EXPECT_EQ(run_cut_pipeline(in, p.app).error(), "Turn on AI in Profile: the cut needs the words.");

  // A cached "{}" has no words: the reader's message, not a fresh transcription.
  in.stt = ProviderPair{"openai", "k"};
  testing::write_file(in.cut_folder / transcript_cache_name(in.stt, "gpt-transcribe", "en", "t1"), "{}");
  EXPECT_EQ(run_cut_pipeline(in, p.app).error(), read_transcript_words(json(nullptr)).error());
  testing::write_file(in.cut_folder / transcript_cache_name(in.stt, "gpt-transcribe", "en", "t1"), "{\"words\": x}");
  auto bad = run_cut_pipeline(in, p.app);
  ASSERT_FALSE(bad.ok());
  // In {"words": x} the x is the eleventh character, so the parser's position reaches the returned
  // error.
  EXPECT_NE(bad.error().find(" at line 1 column 11"), std::string::npos) << bad.error();
  EXPECT_TRUE(p.saw("using the transcript from last time - nothing to pay for"));
}

TEST_F(Driver, GivenTranscriptWithoutAModel) {
  Progress p;
  auto in = input();
  in.transcript = given_transcript();
  (*in.transcript)["duration"] = 12;
  auto r = run_cut_pipeline(in, p.app);
  ASSERT_TRUE(r.ok()) << r.error();
  const json& a = *r;
  // Without a model the run still succeeds, and the error sits in the script entry.
  EXPECT_EQ(a["script"], json({{"error", "the final script needs an OpenAI key"}}));
  EXPECT_EQ(a["cut"]["transcript_words"], 7);
  EXPECT_EQ(a["cut"]["llm_model"], "");
  EXPECT_TRUE(a["transcript"]["aligned"].get<bool>());
  EXPECT_EQ(a["transcript"]["raw_words"], (*in.transcript)["words"]);
  EXPECT_EQ(a["transcript"]["words"].size(), 7u);
  EXPECT_FALSE(a["cut"]["keeps"].empty());
  // A transcript handed in by the caller is not written to the cache.
  EXPECT_FALSE(fs::exists(in.cut_folder / transcript_cache_name(std::nullopt, "gpt-transcribe", "en", "t1")));
  // The progress texts, in order; no take choice without a model.
  std::vector<std::string> texts;
  for (auto& [f, t] : p.seen) texts.push_back(t);
  ASSERT_GE(texts.size(), 5u);
  EXPECT_EQ(texts.front(), "measuring where the sound actually is");
  EXPECT_EQ(texts[texts.size() - 2], "choosing takes");
  EXPECT_EQ(texts.back(), "writing the final script");
  EXPECT_FALSE(p.saw("asking the AI to pick the takes"));
  for (std::size_t k = 1; k < p.seen.size(); ++k) EXPECT_LE(p.seen[k - 1].first, p.seen[k].first);
}

// "short" tightens the pause options: a 0.26 s silence inside a line is squeezed to 0.08 s,
// while "long" leaves it (it is under 0.30 s).
TEST_F(Driver, ShortFormatSqueezesShorterPauses) {
  auto in = input();
  // The word times leave a gap of 0.05 s, so the 0.26 s pause found below has to come from the
  // samples, between 2.0 and 2.26.
  in.samples = bursts(5, {{1.0, 2.0}, {2.26, 3.0}});
  in.duration = 5;
  in.transcript = json{{"words", {word("hello", 1.0, 1.95), word("there", 2.0, 2.95)}}, {"language", "en"}};
  Progress p;
  auto long_cut = run_cut_pipeline(in, p.app);
  ASSERT_TRUE(long_cut.ok()) << long_cut.error();
  EXPECT_TRUE((*long_cut)["cut"]["pauses"].empty());
  in.format = "short";
  auto short_cut = run_cut_pipeline(in, p.app);
  ASSERT_TRUE(short_cut.ok()) << short_cut.error();
  const json& pauses = (*short_cut)["cut"]["pauses"];
  ASSERT_EQ(pauses.size(), 1u) << pauses.dump();
  const double was = pauses[0]["was"].get<double>();
  EXPECT_NEAR(was, 0.26, 0.021);
  // start and end enclose the part taken out, so the length less that part is what stays: 0.26 -
  // 0.18 = 0.08.
  EXPECT_NEAR(was - (pauses[0]["end"].get<double>() - pauses[0]["start"].get<double>()), 0.08, 0.002);
}

TEST_F(Driver, FreshTranscriptIsCachedAndReusedUntilForced) {
  FakeService fake;
  ServiceEnv env(fake);
  fake.respond_with("/v1/audio/transcriptions", [](const testing::RecordedRequest& req) {
    // Works out the length of the uploaded piece: less 44 bytes, at two bytes a sample and 16 kHz.
    // 32044 bytes give 1 s and one word from 0.1 to 0.9 s. max keeps the word's end after its
    // start for a very short piece.
    double seconds = req.part("file") ? (req.part("file")->content.size() - 44) / 32000.0 : 0;
    return Scripted::json_reply(testing::speech_reply("word", {{"word", 0.1, std::max(0.2, seconds - 0.1)}}));
  });
  auto in = input();
  in.stt = ProviderPair{"openai", "key"};
  Progress first;
  auto made = run_cut_pipeline(in, first.app);
  ASSERT_TRUE(made.ok()) << made.error();
  // The count is the baseline for the two runs below, so the test does not depend on how many
  // pieces the sound is sent in.
  std::size_t uploads = fake.requests_to("/v1/audio/transcriptions").size();
  EXPECT_GT(uploads, 0u);
  auto cache = in.cut_folder / transcript_cache_name(in.stt, "gpt-transcribe", "en", "t1");
  ASSERT_TRUE(fs::exists(cache));
  EXPECT_FALSE(first.saw("using the transcript from last time - nothing to pay for"));

  Progress second;
  ASSERT_TRUE(run_cut_pipeline(in, second.app).ok());
  EXPECT_TRUE(second.saw("using the transcript from last time - nothing to pay for"));
  EXPECT_EQ(fake.requests_to("/v1/audio/transcriptions").size(), uploads);

  in.force = true;
  Progress forced;
  ASSERT_TRUE(run_cut_pipeline(in, forced.app).ok());
  EXPECT_EQ(fake.requests_to("/v1/audio/transcriptions").size(), 2 * uploads);
  EXPECT_FALSE(forced.saw("using the transcript from last time - nothing to pay for"));
  for (const auto& e : fs::directory_iterator(in.cut_folder))
    EXPECT_EQ(e.path().extension() == ".tmp", false) << e.path();  // no half-written cache left
}

TEST_F(Driver, TheModelTakesPartThroughTheRequestLayer) {
  FakeService fake;
  ServiceEnv env(fake);
  auto in = input();
  in.transcript = given_transcript();
  in.llm = ProviderPair{"openai", "key"};
  fake.reply_always("/v1/responses", Scripted::json_reply(testing::responses_reply(R"({"groups":[],"drop":[]})")));
  Progress p;
  auto r = run_cut_pipeline(in, p.app);
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_TRUE(p.saw("asking the AI to pick the takes"));
  EXPECT_TRUE(p.saw("the AI grouped 0 repeated lines"));
  EXPECT_EQ((*r)["cut"]["llm_model"], "gpt-6-luna");
  EXPECT_FALSE(fake.requests_to("/v1/responses").empty());
  EXPECT_TRUE(fs::is_directory(in.cut_folder / "llm"));  // replies are cached

  // Every model call failing: the cut still succeeds on its fallbacks.
  fake.clear();
  fake.reply_always("/v1/responses", Scripted::error(500, "down"));
  fake.reply_always("/v1/chat/completions", Scripted::error(500, "down"));
  in.force = true;
  in.llm = ProviderPair{"anthropic", "key"};
  fake.reply_always("/v1/messages", Scripted::error(500, "down"));
  Progress q;
  auto fallback = run_cut_pipeline(in, q.app);
  ASSERT_TRUE(fallback.ok()) << fallback.error();
  EXPECT_EQ((*fallback)["cut"]["llm_model"], "");
  bool fell_back = false;
  // The reason in brackets varies, so the start of the text is compared. The exact match with 0.97
  // holds only if the fraction arrives unrounded.
  for (auto& [f, t] : q.seen) fell_back |= t.rfind("the AI could not be used (", 0) == 0 && f == 0.97;
  EXPECT_TRUE(fell_back);
}

TEST_F(Driver, CommandArgumentsAndSound) {
  using testing::call_json;
  json args = {{"sound", "snd-1"}, {"channels", 1},     {"duration", 8.0}, {"tag", "t"},    {"lang", "en"},
               {"format", "long"}, {"script", ""},      {"force", false}};
  auto missing = call_json("cut_recording", args);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().rfind("the sound is not there: ", 0), 0u) << missing.error();
  json bad_id = args;
  bad_id["sound"] = "x/y";
  // The slash is refused before the file is looked for, otherwise the error would be the one for a
  // sound that is not there.
  EXPECT_EQ(call_json("cut_recording", bad_id).error(), "bad id");
  json fractional = json::parse(R"({"sound":"snd-1","channels":2.0})");
  // 2.0 is a whole number, but JSON parsing keeps it as floating point and that is refused.
  // Several other arguments are absent, yet channels is what gets reported.
  EXPECT_EQ(call_json("cut_recording", fractional).error(),
            "invalid args `channels` for command `cut_recording`: invalid type: floating point `2.0`, expected u64");
  // With a sound there, no words and no providers: the words text, meta null or missing alike.
  std::vector<float> frames(48000, 0.0f);
  testing::write_file(home.cache() / "sound" / "snd-1.f32",
                      std::string_view(reinterpret_cast<const char*>(frames.data()), frames.size() * 4));
  for (const json& meta : {json(nullptr), json()}) {
    json a = args;
    if (!meta.is_discarded() && meta.is_null()) a["meta"] = meta;
    EXPECT_EQ(call_json("cut_recording", a).error(), "Turn on AI in Profile: the cut needs the words.");
  }
}

}  // namespace
}  // namespace snipora::cut
