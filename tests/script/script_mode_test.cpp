/*
 * Drives the whole script mode with a scripted model, and also calls some of its stages directly:
 * reading words, breaking them into lines, grouping kept words into runs and applying removals. In
 * the full runs, timed words become both the transcript and a matching sound, the model's reply
 * picks the words to keep, the read-through may take more out, and the cuts are then placed on the
 * sound. The result JSON and the progress messages, in order, are what the tests compare. Where
 * the model gives nothing usable, the plan's keeps stand in for its answer.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "cut/script.h"
#include "cut/text.h"
#include "common/utf8.h"
#include "fake_model.h"

namespace snipora::cut {
namespace {

using testing::FakeModel;
using testing::join;
using testing::spoken;
using testing::Timed;
using testing::voiced_sound;
using testing::words_json;

struct Run {
  json result;
  std::vector<std::string> progress;
};

// A duration of 0 means "derive it": one second past the end of the last word, or 1.0 when there
// are no words. A null fake passes a null model, which is how the missing key is simulated.
Run run(const std::vector<Timed>& words, FakeModel* fake, const json& plan_keeps, double duration = 0,
        const std::vector<std::int16_t>* sound = nullptr) {
  if (duration == 0) duration = words.empty() ? 1.0 : std::get<2>(words.back()) + 1.0;
  // The tone follows the word timings, so the pauses between phrases are quiet and the cuts have
  // somewhere to land.
  std::vector<std::int16_t> own = voiced_sound(words, duration);
  ScriptModel model{fake ? fake->ask() : ModelAsk{}, "gpt-6-luna"};
  Run r;
  r.result = run_script_mode(json{{"keeps", plan_keeps}}, json{{"words", words_json(words)}},
                             ScriptRecording{0, duration, "Recording"}, sound ? *sound : own,
                             fake ? &model : nullptr, "en", "", [&](const std::string& t) { r.progress.push_back(t); });
  return r;
}

// A plan with one keep over the whole recording, so every word starts out as kept by the plan.
json keep_all(double duration) { return json::array({{{"start", 0.0}, {"end", duration}}}); }

// Words w1 to wn without punctuation, so only the length limit or a pause can break them into
// lines. The text ends in a space, which is why a comparison with result text trims it first.
std::string numbered(int n) {
  std::string s;
  for (int i = 1; i <= n; ++i) s += "w" + std::to_string(i) + " ";
  return s;
}

// The whole object is compared, so a run without a model must return the error and no other key.
TEST(ScriptMode, WithoutModelOnlyTheError) {
  auto r = run(spoken("hello there", 0.5), nullptr, keep_all(5));
  EXPECT_EQ(r.result, json({{"error", "the final script needs an OpenAI key"}}));
  EXPECT_TRUE(r.progress.empty());
}

// Without words there is nothing to ask about: the part is null rather than an object, and the
// "writing the final script" message is absent. The later stages still report their progress, and
// the result keeps its usual keys with empty values.
TEST(ScriptMode, NoWordsNoRequest) {
  FakeModel fake;
  auto r = run({}, &fake, json::array(), 3.0);
  EXPECT_EQ(fake.calls(), 0u);
  EXPECT_EQ(r.result["parts"], json::array({nullptr}));
  EXPECT_EQ(r.result["keeps"], json::array());
  EXPECT_EQ(r.result["removed"], json::array());
  EXPECT_EQ(r.result["inVoice"], json::array());
  EXPECT_EQ(r.result["text"], "");
  EXPECT_EQ(r.result["seconds"], 0.0);
  EXPECT_EQ(r.result["version"], 1);
  EXPECT_EQ(r.result["model"], "gpt-6-luna");
  EXPECT_EQ(r.result["readThrough"], 0);
  EXPECT_FALSE(r.result.contains("error"));
  EXPECT_EQ(r.progress, (std::vector<std::string>{"reading the finished script through",
                                                  "reading 0 clips for repeats it left in",
                                                  "placing the cuts on the sound"}));
}

// Seven entries give four words. Blank text, a bare string and a numeric "w" are dropped, while a
// missing "s" counts as 0, which puts "nostart" first. "Tie," ends before "later" (2.2 against
// 2.4) but still follows it, so the end time does not settle equal starts.
TEST(ScriptWords, ReadSkipsAndSorts) {
  json words = json::array({{{"w", " later"}, {"s", 2.0}, {"e", 2.4}},
                            {{"w", "   "}, {"s", 0.5}, {"e", 0.9}},
                            {{"w", "nostart"}, {"e", 0.4}},
                            "not an object",
                            {{"w", 7}, {"s", 1.0}, {"e", 1.1}},
                            {{"w", "Tie,"}, {"s", 2.0}, {"e", 2.2}},
                            {{"w", "int"}, {"s", 1}, {"e", 2}}});
  auto w = read_script_words(words);
  ASSERT_EQ(w.size(), 4u);
  EXPECT_EQ(w[0].text, "nostart");
  EXPECT_EQ(w[0].start, 0.0);
  EXPECT_EQ(w[0].end, 0.4);
  EXPECT_EQ(w[1].text, "int");
  EXPECT_EQ(w[2].text, "later");  // equal starts keep the transcript's order
  EXPECT_EQ(w[3].text, "Tie,");
  EXPECT_EQ(w[3].norm, "tie");
  EXPECT_TRUE(read_script_words(json("words")).empty());
}

std::vector<std::size_t> line_sizes(const std::vector<ScriptWord>& words) {
  std::vector<std::size_t> out;
  for (const auto& l : make_script_lines(words)) out.push_back(l.words.size());
  return out;
}

std::vector<ScriptWord> script_words(const std::vector<Timed>& t) { return read_script_words(words_json(t)); }

// A line holds at most 45 words, so 46 words with tiny gaps split into 45 and 1. A sentence end
// breaks a line only once it has 30 words, and a pause of 0.35 s breaks it at any length.
TEST(ScriptLines, BreaksTable) {
  EXPECT_EQ(line_sizes(script_words(spoken(numbered(46), 0, 0.2, 0.01))), (std::vector<std::size_t>{45, 1}));

  // Puts a full stop on the nth word, counted from 1. At 29 the line is still too short to break
  // and all 40 words stay together; at 30 it splits into 30 and 10.
  auto with_stop_at = [](int n) {
    auto w = spoken(numbered(40), 0, 0.2, 0.01);
    std::get<0>(w[n - 1]) += ".";
    return script_words(w);
  };
  EXPECT_EQ(line_sizes(with_stop_at(29)), (std::vector<std::size_t>{40}));
  EXPECT_EQ(line_sizes(with_stop_at(30)), (std::vector<std::size_t>{30, 10}));
  auto question = script_words(spoken(numbered(40), 0, 0.2, 0.01));
  // Index 31 is the 32nd word, so a question mark ends a line just as a full stop does.
  question[31].text += "?";
  EXPECT_EQ(line_sizes(question), (std::vector<std::size_t>{32, 8}));

  std::vector<Timed> gap = {{"a", 0.0, 1.0}, {"b", 1.35, 1.6}, {"c", 1.95, 2.2}, {"d", 2.5, 2.8}};
  // 1.35 - 1.0 and 1.95 - 1.6 are exactly 0.35; 2.5 - 2.2 is less.
  EXPECT_EQ(line_sizes(script_words(gap)), (std::vector<std::size_t>{1, 1, 2}));
  // In doubles 1.65 - 1.3 comes out slightly below 0.35, yet the line must still break. A plain >=
  // on the raw difference would miss it.
  std::vector<Timed> decimals = {{"a", 0.0, 1.3}, {"b", 1.65, 2.0}};
  EXPECT_EQ(line_sizes(script_words(decimals)), (std::vector<std::size_t>{1, 1}));
}

// An empty "keep" list is taken at its word for 29 words: the script is empty and there is no
// error. From 30 words on it counts as a failed answer, so the plan's keeps are used and the error
// says why. "kept" is 0 in both cases, because it counts the model's choice and not the fallback.
TEST(ScriptMode, KeptNothingDropsShortRecordingButNotLong) {
  for (int n : {29, 30}) {
    SCOPED_TRACE(n);
    FakeModel fake;
    fake.script_replies = {R"({"keep": []})"};
    auto words = spoken(numbered(n), 0.5, 0.2, 0.05);
    double duration = std::get<2>(words.back()) + 1.0;
    auto r = run(words, &fake, keep_all(duration), duration);
    const json& part = r.result["parts"][0];
    EXPECT_EQ(part["kept"], 0);
    EXPECT_EQ(part["of"], n);
    EXPECT_EQ(part["name"], "Recording");
    if (n == 29) {
      EXPECT_EQ(part["fallback"], false);
      EXPECT_EQ(r.result["keeps"], json::array());
      EXPECT_EQ(r.result["text"], "");
      EXPECT_FALSE(r.result.contains("error"));
    } else {
      EXPECT_EQ(part["fallback"], true);
      EXPECT_EQ(r.result["error"], "recording 1: the model kept nothing");
      ASSERT_EQ(r.result["keeps"].size(), 1u);  // the plan's keeps, placed on the sound
      EXPECT_EQ(r.result["text"], trim_text(numbered(30)));
    }
  }
}

TEST(ScriptMode, FailedPassFallsBackToThePlan) {
  FakeModel fake;
  fake.script_replies = {"!The AI key was refused (401). Check it in Settings. bad key"};
  auto words = join(spoken("keep this part", 0.5), spoken("and drop this part", 3.0));
  // The plan keeps only the first phrase.
  auto r = run(words, &fake, json::array({{{"start", 0.4}, {"end", 1.6}}}), 5.0);
  // Compared as a whole object: a failed request leaves "kept" out altogether, unlike an empty
  // answer, which reports 0. The 7 is the three words of the first phrase plus the four of the
  // second.
  EXPECT_EQ(r.result["parts"][0], json({{"name", "Recording"}, {"of", 7}, {"fallback", true}}));
  EXPECT_EQ(r.result["error"], "recording 1: The AI key was refused (401). Check it in Settings. bad key");
  EXPECT_EQ(r.result["text"], "keep this part");
}

// The pause from 1.0 to 1.69 is bridged, while the one from 2.0 to 2.7 starts a new run, so the
// limit lies at about 0.7 s. Between "c" and "e" the pause is only 0.3 s; there the dropped word
// "d" is what splits the run.
TEST(ScriptMode, ReadThroughRunsSplitAtLongPauses) {
  auto words = script_words({{"a", 0.0, 1.0}, {"b", 1.69, 2.0}, {"c", 2.7, 3.0}, {"d", 3.1, 3.2}, {"e", 3.3, 3.4}});
  std::vector<unsigned char> keep{1, 1, 1, 0, 1};
  EXPECT_EQ(read_through_runs(words, keep),
            json::array({{{"start", 0.0}, {"end", 2.0}}, {{"start", 2.7}, {"end", 3.0}}, {{"start", 3.3}, {"end", 3.4}}}));
}

// A word goes when its midpoint lies strictly inside a removal. "before" has its midpoint at 2.0,
// exactly on the edge, and stays; "inside" at 2.7 goes; "after" at 3.1 stays; "early" at 0.2 falls
// within 0 to 0.25 and goes.
TEST(ScriptMode, PolishRemovalsUseStrictMidpoints) {
  auto words = script_words({{"before", 1.9, 2.1}, {"inside", 2.5, 2.9}, {"after", 3.0, 3.2}, {"early", 0.1, 0.3}});
  std::vector<unsigned char> keep(words.size(), 1);
  json polished = {{"removals", json::array({{{"a", 2.0}, {"b", 3.0}}, {{"b", 0.25}}, "junk"})}};
  // The returned 3 is the number of entries in the list, "junk" included, not the two words that
  // were dropped.
  EXPECT_EQ(apply_polish_removals(words, keep, polished), 3u);
  // Sorted: early, before, inside, after. A removal without "a" starts at 0.
  EXPECT_EQ(keep, (std::vector<unsigned char>{0, 1, 0, 1}));
  std::vector<unsigned char> untouched(words.size(), 1);
  EXPECT_EQ(apply_polish_removals(words, untouched, json{{"removals", "none"}}), 0u);
  EXPECT_EQ(untouched, std::vector<unsigned char>(words.size(), 1));
}

TEST(ScriptMode, TheModelsScriptRemovesTheEarlierTake) {
  auto intro = spoken("welcome back to the channel everyone", 0.5);
  auto take1 = spoken("today we build a tiny wooden boat", std::get<2>(intro.back()) + 1.0);
  auto take2 = spoken("today we build a tiny wooden boat", std::get<2>(take1.back()) + 1.0);
  auto words = join(join(intro, take1), take2);
  const double duration = std::get<2>(words.back()) + 1.0;
  FakeModel fake;
  fake.script_replies = {R"(```json
{"keep": [{"line": 1, "text": "Welcome back to the channel, everyone!"},
          {"line": 3, "text": "today we build a tiny wooden boat"}]}
```)"};
  auto r = run(words, &fake, keep_all(duration), duration);
  const json& s = r.result;
  ASSERT_EQ(fake.script_users.size(), 1u);
  EXPECT_NE(fake.script_users[0].find("+1 [0:00] welcome back"), std::string::npos);
  // The second take starts at about 6.95 s, which shows as 0:07. The '+' is there because the plan
  // keeps the whole recording.
  EXPECT_NE(fake.script_users[0].find("+3 [" + minutes_seconds(std::get<1>(take2.front())) + "] today we build"),
            std::string::npos);
  EXPECT_EQ(fake.polish_users.size(), 1u);

  EXPECT_EQ(s["parts"][0], json({{"name", "Recording"}, {"kept", 13}, {"of", 20}, {"fallback", false}}));
  ASSERT_EQ(s["keeps"].size(), 2u);
  EXPECT_EQ(s["text"], "welcome back to the channel everyone\ntoday we build a tiny wooden boat");
  double take1_start = std::get<1>(take1.front()), take2_start = std::get<1>(take2.front());
  EXPECT_LT(s["keeps"][0]["b"].get<double>(), take1_start);
  // The second clip opens in the pause between the takes: after the last word of the first take
  // and before the first word of the second.
  EXPECT_LT(s["keeps"][1]["a"].get<double>(), take2_start);
  EXPECT_GT(s["keeps"][1]["a"].get<double>(), std::get<2>(take1.back()));
  ASSERT_EQ(s["removed"].size(), 1u);
  const json& gone = s["removed"][0];
  EXPECT_EQ(gone["kind"], "retake");
  // The time in the reason is where the placed clip begins, not where its first word starts.
  EXPECT_EQ(gone["why"], "a retake - said again at " + minutes_seconds(s["keeps"][1]["a"].get<double>()));
  EXPECT_EQ(gone["detail"], "today we build a tiny wooden boat");
  // The removed piece shares its edges with the clips on either side, so no stretch between them
  // goes unaccounted for.
  EXPECT_EQ(gone["a"], s["keeps"][0]["b"]);
  EXPECT_EQ(gone["b"], s["keeps"][1]["a"]);
  double seconds = 0;
  for (const auto& k : s["keeps"]) seconds += k["b"].get<double>() - k["a"].get<double>();
  EXPECT_DOUBLE_EQ(s["seconds"].get<double>(), seconds);
  EXPECT_TRUE(s["thr"].is_number());
  EXPECT_EQ(s["readThrough"], 0);
  EXPECT_EQ(r.progress, (std::vector<std::string>{"writing the final script: recording 1 of 1",
                                                  "reading the finished script through",
                                                  "reading 2 clips for repeats it left in",
                                                  "placing the cuts on the sound"}));
}

// The fake's default polish reply has no edits, so the removal comes from the rules alone. The
// first "we went to" goes and the second stays; "readThrough" is 1 because it counts removals, not
// the three words.
TEST(ScriptMode, ReadThroughRemovalsReachTheScript) {
  // The script keeps a restart the polish rules take out.
  auto words = spoken("we went to we went to the shop and bought some fresh bread for dinner", 0.5);
  const double duration = std::get<2>(words.back()) + 1.0;
  FakeModel fake;
  fake.script_replies = {R"({"keep": [{"line": 1, "text": "we went to we went to the shop and bought some fresh bread for dinner"}]})"};
  auto r = run(words, &fake, keep_all(duration), duration);
  EXPECT_EQ(r.result["readThrough"], 1);
  EXPECT_EQ(r.result["text"], "we went to the shop and bought some fresh bread for dinner");
  ASSERT_EQ(r.result["keeps"].size(), 1u);
  EXPECT_GT(r.result["keeps"][0]["a"].get<double>(), std::get<2>(words[2]));
}

TEST(ScriptMode, PromptGoesToStandardErrorWhenAsked) {
  // An empty value still turns the output on: being set is what matters.
  setenv("NORVEL_SCRIPT_PROMPT", "", 1);
  FakeModel fake;
  fake.script_replies = {R"({"keep": [{"line": 1, "text": "hello there"}]})"};
  ::testing::internal::CaptureStderr();
  auto r = run(spoken("hello there", 0.5), &fake, keep_all(2.5), 2.5);
  std::string err = ::testing::internal::GetCapturedStderr();
  // The environment belongs to the whole process, so the variable is cleared before the quiet run
  // below and before other tests.
  unsetenv("NORVEL_SCRIPT_PROMPT");
  ASSERT_EQ(fake.script_users.size(), 1u);
  EXPECT_EQ(err, "---- recording 1\n" + fake.script_users[0] + "\n");
  EXPECT_EQ(fake.systems[0], script_system_prompt());

  ::testing::internal::CaptureStderr();
  FakeModel quiet;
  quiet.script_replies = fake.script_replies;
  run(spoken("hello there", 0.5), &quiet, keep_all(2.5), 2.5);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

}  // namespace
}  // namespace snipora::cut
