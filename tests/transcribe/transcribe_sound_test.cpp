// transcribe_sound through the dispatcher, on spoken sentences, against a speech service
// on 127.0.0.1 that answers every piece with its own words.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "cut/sound.h"
#include "platform/process.h"
#include "shell/dispatch.h"
#include "shell/sound_cache.h"
#include "support/harness.h"
#include "transcribe/speech_fake.h"
#include "transcribe/speech_fixture.h"

namespace snipora::testing {
namespace {

// Sends sound through the transcribe_sound command and checks the words, their times, the progress
// events and the refusals, with a scripted SpeechFake answering the uploads. A sound must be in
// the cache before the command is called with its id, and the fake must be up by then. Where words
// are checked, the fake looks up each uploaded piece in the same sound loaded at 16 kHz, so its
// answer fits whatever piece was cut. Events puts a sink into the app handle for its own lifetime
// and keeps the words-progress payloads behind a lock.
struct Events {
  std::mutex lock;
  std::vector<json> words;
  Events() {
    AppHandle app;
    app.sink = std::make_shared<std::function<void(const std::string&, const json&)>>(
        [this](const std::string& name, const json& payload) {
          std::lock_guard g(lock);
          if (name == "words-progress") words.push_back(payload);
        });
    set_app_handle(app);
  }
  // The sink holds a bare pointer to this object, so an empty handle takes its place before the
  // vector and the lock are destroyed.
  ~Events() { set_app_handle(AppHandle{}); }
};

class TranscribeSoundTest : public ::testing::Test {
 protected:
  // One home for the suite: a TempHome points TMPDIR into itself, so a second one made
  // after the first is gone would find no temporary folder.
  static void SetUpTestSuite() { home_ = std::make_unique<TempHome>(); }
  static void TearDownTestSuite() { home_.reset(); }
  void SetUp() override {
    if (!platform::program_exists("espeak-ng") || !platform::program_exists("sox"))
      GTEST_SKIP() << "espeak-ng and sox make the spoken fixture";
  }
  static std::unique_ptr<TempHome> home_;
  // Bound when a test object is constructed, which gtest does after SetUpTestSuite, so home_ is
  // already filled by then.
  TempHome& home = *home_;
};
std::unique_ptr<TempHome> TranscribeSoundTest::home_;

TEST_F(TranscribeSoundTest, SpokenSentencesComeBackOnTheirSpeech) {
  const std::vector<std::string> texts = {"The quick brown fox jumps over the lazy dog",
                                          "Every morning she walks along the river",
                                          "Please send the report before noon"};
  const std::string id = new_sound_cache_id("snd");
  auto path = sound_cache_path(id);
  ASSERT_TRUE(path.ok());
  SpokenSound spoken = make_spoken_cache(home.root / "fixture", texts, {0.8, 1.2, 0.9}, 0.7, *path);
  // The handler below searches these samples, so they are loaded from the finished cache and in
  // the 16 kHz form that the uploads use.
  auto whole = cut::load_sound_16k(*path, 1);
  ASSERT_TRUE(whole.ok());

  std::mutex miss_lock;
  int unplaced = 0;
  // The times run 15% slow, as a service's guesses drift, so they land on the speech only
  // after re-timing.
  SpeechFake fake([&](const std::vector<std::int16_t>& piece) -> std::optional<json> {
    // The position is a sample index, and dividing by 16000 turns it into seconds: a piece of
    // 24000 samples found at 32000 starts at 2.0 s and lasts 1.5 s.
    std::size_t at = find_piece(*whole, piece);
    if (at == std::string::npos) {
      std::lock_guard g(miss_lock);
      ++unplaced;
      // A piece that is not found still gets a normal reply with no words; the counter checked
      // after the call tells this case apart from a timing error.
      return json{{"text", ""}};
    }
    return heard_words(spoken, at / 16000.0, piece.size() / 16000.0, 1.15);
  });
  Events events;

  auto reply = call_json("transcribe_sound", {{"sound", id},
                                              {"channels", 1},
                                              {"duration", spoken.seconds()},
                                              {"stt", {"openai", "sk-test"}},
                                              {"lang", "en"}});
  ASSERT_TRUE(reply.ok()) << reply.error();
  const json& answer = reply->as_json();
  EXPECT_EQ(unplaced, 0);
  // One upload for each sentence: the sound is cut in the silences between them.
  EXPECT_EQ(fake.uploads(), 3);
  EXPECT_EQ(answer["language"], "en");
  EXPECT_NEAR(answer["duration"].get<double>(), spoken.seconds(), 0.001);
  std::vector<std::string> keys;
  // The whole key list is compared, so an extra field in the answer fails just like an absent one.
  for (auto it = answer.begin(); it != answer.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"duration", "language", "words"}));

  const json& words = answer["words"];
  // The answer is one flat list, so k runs on across the sentences while j restarts. The first
  // sentence has nine words, so "Every" is expected at k = 9.
  std::size_t k = 0;
  for (const auto& sentence : spoken.sentences) {
    for (std::size_t j = 0; j < sentence.words.size(); ++j, ++k) {
      // Must stop the test here, because indexing a const json array past its end is undefined.
      ASSERT_LT(k, words.size());
      const json& w = words[k];
      EXPECT_EQ(w["w"], " " + sentence.words[j]);
      double s = w["s"], e = w["e"];
      // Inner words only have to stay inside their sentence, give or take 0.1 s; the first start
      // and the last end are pinned to its edges.
      EXPECT_GE(s, sentence.start - 0.1) << sentence.words[j];
      EXPECT_LE(e, sentence.end + 0.1) << sentence.words[j];
      EXPECT_LT(s, e);
      if (j == 0) EXPECT_NEAR(s, sentence.start, 0.1) << "first word of: " << sentence.words[0];
      if (j + 1 == sentence.words.size()) EXPECT_NEAR(e, sentence.end, 0.1) << "last word of: " << sentence.words[0];
    }
  }
  // The loop proves that no word is absent, and this proves that none is left over.
  EXPECT_EQ(k, words.size());

  {
    std::lock_guard g(events.lock);
    ASSERT_FALSE(events.words.empty());
    EXPECT_EQ(events.words.back(), json::array({1.0, "words read"}));
    // Leaves out the last payload, which is the 1.0 checked above; what comes before it may not
    // pass 0.95.
    for (std::size_t i = 0; i + 1 < events.words.size(); ++i) {
      ASSERT_TRUE(events.words[i][0].is_number());
      EXPECT_LE(events.words[i][0].get<double>(), 0.95) << events.words[i].dump();
    }
    // The first stage reports 0.01 of a range that is scaled to 0.95. The comparison is exact, so
    // the expected value is written as the same product.
    EXPECT_EQ(events.words.front(), json::array({0.01 * 0.95, "finding the silences"}));
  }

  // A language in capitals or longer than three letters runs as "auto".
  for (const char* lang : {"EN", "english", "auto"}) {
    // Sends the same id again, so a finished call must leave the cache in place.
    auto again = call_json("transcribe_sound", {{"sound", id},
                                                {"channels", 1},
                                                {"duration", spoken.seconds()},
                                                {"stt", {"openai", "sk-test"}},
                                                {"lang", lang}});
    ASSERT_TRUE(again.ok()) << again.error();
    EXPECT_EQ(again->as_json()["language"], "auto") << lang;
  }
}

TEST_F(TranscribeSoundTest, RefusedIdsMissingCachesAndQuietSound) {
  // Nothing in this test should reach the service; the upload count at the end covers all three
  // calls.
  SpeechFake fake([](const std::vector<std::int16_t>&) { return json{{"text", "never"}}; });
  auto args = [](const std::string& id) {
    return json{{"sound", id}, {"channels", 1}, {"duration", 5.0}, {"stt", {"openai", "k"}}, {"lang", "auto"}};
  };
  auto bad = call_json("transcribe_sound", args("../etc"));
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error(), "bad id");

  auto missing = call_json("transcribe_sound", args("snd-none"));
  ASSERT_FALSE(missing.ok());
  // rfind with position 0 matches only at the start, so the rest of the message stays free.
  EXPECT_EQ(missing.error().rfind("the sound is not there: ", 0), 0u) << missing.error();

  const std::string id = new_sound_cache_id("snd");
  write_file(*sound_cache_path(id), std::string(48000 * 4 * 3, '\0'));  // 3 s of digital silence
  auto quiet = call_json("transcribe_sound", args(id));
  ASSERT_FALSE(quiet.ok());
  EXPECT_EQ(quiet.error(), "No speech was detected in this clip.");
  EXPECT_EQ(fake.uploads(), 0);
}

TEST_F(TranscribeSoundTest, RefusedKeyGivesUpNamingTheRefusalOnce) {
  const std::string id = new_sound_cache_id("snd");
  auto path = sound_cache_path(id);
  SpokenSound spoken = make_spoken_cache(home.root / "fixture2", {"one two three four", "five six seven eight"},
                                         {0.5, 1.0}, 0.5, *path);
  // The handler has no answer to give and the fake is set to 401, the HTTP status for failed
  // authentication.
  SpeechFake fake([](const std::vector<std::int16_t>&) { return std::nullopt; }, 401);
  auto reply = call_json("transcribe_sound", {{"sound", id},
                                              {"channels", 1},
                                              {"duration", spoken.seconds()},
                                              {"stt", {"openai", "sk-wrong"}},
                                              {"lang", "en"}});
  ASSERT_FALSE(reply.ok());
  const std::string& text = reply.error();
  // The number of seconds stands before this text and depends on the spoken fixture, so the
  // sentence is searched for from its fixed part on.
  const std::string head = "seconds of speech would not transcribe (2 of 2 pieces). Nothing has been changed.\n";
  auto at = text.find(head);
  ASSERT_NE(at, std::string::npos) << text;
  std::string detail = text.substr(at + head.size());
  EXPECT_NE(detail.find("refused"), std::string::npos) << detail;
  // Both pieces fail in the same way, so their reasons must be merged into one and not joined with
  // a separator.
  EXPECT_EQ(detail.find("; "), std::string::npos) << "the same refusal twice: " << detail;
  EXPECT_EQ(fake.uploads(), 2);  // a refused key is not asked again
}

}  // namespace
}  // namespace snipora::testing
