// cut_recording through the dispatcher on spoken sentences: a line said twice, an "um",
// a stutter, a long pause, a unique sentence and a short line, against fake speech and
// model services on 127.0.0.1.
#include <gtest/gtest.h>

#include <mutex>
#include <regex>
#include <sstream>

#include "cut/sound.h"
#include "platform/process.h"
#include "shell/sound_cache.h"
#include "support/fake_service.h"
#include "support/harness.h"
#include "transcribe/speech_fake.h"
#include "transcribe/speech_fixture.h"

namespace snipora::testing {
namespace {

const std::vector<std::string> kTexts = {
    "Today I want to show you our new garden",   // 0: the earlier take
    "Today I want to show you our new garden",   // 1: the take that stays
    "um",                                         // 2
    "the roses the roses are blooming this year", // 3: a stutter
    "We planted them together in the spring",     // 4: after a long pause
    "Thank you all"};                             // 5: a short line
const std::vector<double> kPauses = {0.6, 0.9, 0.5, 0.5, 3.0, 0.7};

// Every string inside a JSON value, so the fake finds the prompts whatever the provider form.
void strings_of(const json& v, std::vector<std::string>& out) {
  if (v.is_string()) out.push_back(v.get<std::string>());
  if (v.is_array() || v.is_object())
    for (const auto& e : v) strings_of(e, out);
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// A model that knows the recording: it groups the two takes, keeps the script without the
// earlier take, the "um" and the repeated "the", and finds nothing more to polish.
std::string model_answer(const std::string& system, const std::string& user) {
  if (system.find("You assist a video editor") != std::string::npos) {
    std::vector<unsigned long> takes;
    std::regex line(R"(^(\d+) \| .* \| (end|RUNS ON) \| (.*)$)");
    for (const auto& l : lines_of(user)) {
      std::smatch m;
      if (std::regex_match(l, m, line) && m[3].str().find("garden") != std::string::npos)
        takes.push_back(std::stoul(m[1]));
    }
    json groups = json::array();
    if (takes.size() >= 2) groups.push_back({{"takes", takes}, {"keep", takes.back()}, {"label", "garden"}});
    return json{{"groups", groups}, {"drop", json::array()}}.dump();
  }
  if (system.find("You check one edit") != std::string::npos) return R"({"pairs":[]})";
  if (system.find("final clean-up pass") != std::string::npos) return R"({"edits":[]})";
  // The script pass: numbered lines "N [m:ss] words".
  json keep = json::array();
  bool garden_seen = false;
  std::regex line(R"(^[ +](\d+) \[[0-9:]+\] (.*)$)");
  for (const auto& l : lines_of(user)) {
    std::smatch m;
    if (!std::regex_match(l, m, line)) continue;
    std::string text = m[2];
    if (text.find("garden") != std::string::npos && !garden_seen) {
      garden_seen = true;
      continue;
    }
    if (text == "um") continue;
    text = std::regex_replace(text, std::regex("the roses the roses"), "the roses");
    keep.push_back({{"line", std::stoi(m[1])}, {"text", text}});
  }
  return json{{"keep", keep}}.dump();
}

struct CutRecording : ::testing::Test {
  static void SetUpTestSuite() {
    if (!platform::program_exists("espeak-ng") || !platform::program_exists("sox")) return;
    home_ = std::make_unique<TempHome>();
    id_ = new_sound_cache_id("snd");
    spoken_ = make_spoken_cache(home_->root / "fixture", kTexts, kPauses, 0.6, *sound_cache_path(id_));
    whole_ = *cut::load_sound_16k(*sound_cache_path(id_), 1);
  }
  static void TearDownTestSuite() { home_.reset(); }
  void SetUp() override {
    if (!home_) GTEST_SKIP() << "espeak-ng and sox make the spoken fixture";
    fake.respond_with("/v1/audio/transcriptions", [](const RecordedRequest& req) {
      const auto* file = req.part("file");
      auto piece = wav_samples(file ? file->content : "");
      std::size_t at = find_piece(whole_, piece);
      if (at == std::string::npos) return Scripted::json_reply({{"text", ""}});
      return Scripted::json_reply(heard_words(spoken_, at / 16000.0, piece.size() / 16000.0));
    });
  }
  json args(bool with_model) {
    json a = {{"sound", id_}, {"channels", 1},  {"duration", spoken_.seconds()},
              {"tag", "garden"}, {"stt", {"openai", "sk-test"}}, {"lang", "en"},
              {"format", "long"}, {"script", ""}, {"force", true}, {"meta", nullptr}, {"transcript", nullptr}};
    a["llm"] = with_model ? json({"openai", "sk-test"}) : json(nullptr);
    return a;
  }
  // Whether [a, b] lies inside one of the keeps.
  static bool kept(const json& keeps, double a, double b) {
    for (const auto& k : keeps)
      if (k["start"].get<double>() <= a + 0.05 && k["end"].get<double>() >= b - 0.05) return true;
    return false;
  }
  static bool touched(const json& keeps, double a, double b) {
    for (const auto& k : keeps)
      if (k["start"].get<double>() < b - 0.05 && k["end"].get<double>() > a + 0.05) return true;
    return false;
  }
  FakeService fake;
  ServiceEnv env{fake};
  static std::unique_ptr<TempHome> home_;
  static std::string id_;
  static SpokenSound spoken_;
  static std::vector<std::int16_t> whole_;
};
std::unique_ptr<TempHome> CutRecording::home_;
std::string CutRecording::id_;
SpokenSound CutRecording::spoken_;
std::vector<std::int16_t> CutRecording::whole_;

TEST_F(CutRecording, TheModelsHelpCutTheTakeTheUmTheStutterAndThePause) {
  fake.respond_with("/v1/responses", [](const RecordedRequest& req) {
    std::vector<std::string> texts;
    strings_of(req.json_body(), texts);
    std::string system, user;
    for (const auto& t : texts) {
      if (t.rfind("You ", 0) == 0 && system.empty()) system = t;
      else if (t.find("Utterances (") != std::string::npos || t.find("Lines of this recording:") != std::string::npos ||
               t.find("PAIR ") != std::string::npos || t.find("Clip") != std::string::npos)
        user = t;
    }
    return Scripted::json_reply(responses_reply(model_answer(system, user)));
  });
  auto reply = call_json("cut_recording", args(true));
  ASSERT_TRUE(reply.ok()) << reply.error();
  const json& cut = reply->as_json()["cut"];
  const json& keeps = cut["keeps"];
  const auto& s = spoken_.sentences;
  EXPECT_EQ(cut["llm_model"], "gpt-6-luna");
  EXPECT_FALSE(touched(keeps, s[0].start, s[0].end)) << keeps.dump();  // the earlier take
  EXPECT_TRUE(kept(keeps, s[1].start, s[1].end)) << keeps.dump();
  EXPECT_FALSE(touched(keeps, s[2].start, s[2].end)) << keeps.dump();  // the "um"
  EXPECT_TRUE(kept(keeps, s[4].start, s[4].end));
  EXPECT_TRUE(kept(keeps, s[5].start, s[5].end)) << keeps.dump();
  EXPECT_FALSE(touched(keeps, s[3].end + 0.5, s[4].start - 0.5)) << "the long pause stays";
  ASSERT_FALSE(cut["stutters"].empty()) << cut.dump();
  for (const auto& st : cut["stutters"]) {
    EXPECT_FALSE(touched(keeps, st["start"].get<double>(), st["end"].get<double>())) << st.dump();
    EXPECT_NE(st.value("text", "").find("roses"), std::string::npos) << st.dump();  // it says what was cut
  }
  for (const auto& f : cut["fillers"]) EXPECT_FALSE(f.value("text", "").empty());
  for (const auto& g : cut["groups"]) EXPECT_TRUE(g.contains("reason"));
  // The script wins over the plan where it has keeps: the earlier take is gone there too.
  const json& script = reply->as_json()["script"];
  ASSERT_FALSE(script.contains("error")) << script.dump();
  ASSERT_FALSE(script["keeps"].empty());
  for (const auto& k : script["keeps"]) EXPECT_FALSE(k["a"].get<double>() < s[0].end - 0.1 && k["b"].get<double>() > s[0].start + 0.1);
  for (const auto& r : script["removed"]) EXPECT_FALSE(r.value("why", "").empty());
}

TEST_F(CutRecording, EveryModelCallFailingStillCuts) {
  fake.reply_always("/v1/responses", Scripted::error(500, "down"));
  fake.reply_always("/v1/chat/completions", Scripted::error(500, "down"));
  auto reply = call_json("cut_recording", args(true));
  ASSERT_TRUE(reply.ok()) << reply.error();
  // The front end's tests read a real answer; SNIPORA_RECORD_CUT names where to keep one.
  if (const char* keep = std::getenv("SNIPORA_RECORD_CUT")) write_file(keep, reply->as_json().dump(1));
  const json& cut = reply->as_json()["cut"];
  const auto& s = spoken_.sentences;
  // Text matching finds the repeated line; the "um" is a filler; the unique lines stay.
  EXPECT_FALSE(touched(cut["keeps"], s[0].start, s[0].end)) << cut["keeps"].dump();
  EXPECT_FALSE(touched(cut["keeps"], s[2].start, s[2].end));
  EXPECT_TRUE(kept(cut["keeps"], s[4].start, s[4].end));
  EXPECT_TRUE(kept(cut["keeps"], s[5].start, s[5].end)) << cut["keeps"].dump();
  EXPECT_TRUE(reply->as_json()["script"].contains("error"));
}

}  // namespace
}  // namespace snipora::testing
