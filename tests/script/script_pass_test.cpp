/*
 * Tests the single request that asks the model which words of one recording to keep. A small
 * fixture holds seven words in two lines, a plan and a model whose reply is set by the test; it
 * sends the pass through that model and turns the outcome into a digit string or an error text.
 * The tests cover the exact request text, how well-formed and malformed replies are read, the case
 * without lines, and a throwing model. Entries that cannot be used cost only themselves, while a
 * reply without a "keep" list fails the pass.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "cut/script.h"
#include "cut/text.h"
#include "fake_model.h"

namespace snipora::cut {
namespace {

using testing::join;
using testing::spoken;
using testing::words_json;

// Line 1: "hello there my friend" (2 of 4 words in the plan), line 2: "see you soon" (1 of 3).
struct PassFixture {
  std::vector<ScriptWord> words =
      read_script_words(words_json(join(spoken("hello there my friend", 0.0), spoken("see you soon", 3.0))));
  // The first phrase ends at 1.35 s and the second starts at 3.0 s, so the pause breaks them into
  // two lines.
  std::vector<ScriptLine> lines = make_script_lines(words);
  std::vector<ScriptRecording> recordings{{0, 61.2, "Recording"}};
  std::vector<unsigned char> plan{1, 1, 0, 0, 0, 0, 1};
  std::vector<std::string> users;
  std::string reply;
  // The lambda captures this, so use the fixture in place; in a copy, ask would still read and
  // record into the original. As in the fake model, a reply starting with "!" becomes a request
  // failure.
  ModelAsk ask = [this](const std::string&, const std::string& user) -> Result<std::string> {
    users.push_back(user);
    if (!reply.empty() && reply[0] == '!') return fail(reply.substr(1));
    return reply;
  };

  ScriptPassOutcome pass(const std::string& instruction = "") {
    return script_pass(ScriptPassInput{words, lines, recordings, plan, ask, "en", instruction, 0});
  }
  // One digit per word, or the error text.
  std::string decide(const std::string& answer) {
    reply = answer;
    auto out = pass();
    if (!out.result.ok()) return out.result.error();
    std::string s;
    for (const auto& d : *out.result) s += d.kept ? '1' : '0';
    return s;
  }
};

// A line without '+' gets a space instead, which keeps the numbers in one column. The length of
// 61.2 s is printed as 1:01.
TEST(ScriptPass, UserText) {
  PassFixture f;
  ASSERT_EQ(f.lines.size(), 2u);
  f.reply = R"({"keep": []})";
  f.pass();
  ASSERT_EQ(f.users.size(), 1u);
  EXPECT_EQ(f.users[0],
            "Language: en\n"
            "Recording 1 of 1 (Recording), 1:01 long.\n"
            "\nLines of this recording:\n"
            "+1 [0:00] hello there my friend\n"
            " 2 [0:03] see you soon\n");

  f.recordings[0] = {0, 125, "Recording"};
  // The instruction goes in unchanged, between the recording's length and the list of lines, with
  // its own line breaks and quotes intact.
  const std::string instruction = "\nThe speaker sometimes improvises: ...\n\"\"\"\nthe script\n\"\"\"\n";
  f.pass(instruction);
  EXPECT_EQ(f.users[1].rfind("Language: en\nRecording 1 of 1 (Recording), 2:05 long.\n", 0), 0u);
  EXPECT_NE(f.users[1].find("2:05 long.\n" + instruction + "\nLines of this recording:\n"), std::string::npos);
}

TEST(ScriptPass, RepliesTable) {
  // Follows each bad entry in the table, so 0000111 proves that only the bad entry was skipped and
  // the rest of the list was still read.
  const std::string second = R"({"line": 2, "text": "see you soon"})";
  struct Case {
    std::string reply;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {R"({"keep": [{"line": 1, "text": "hello there my friend"}]})", "1111000"},
      {"```json\n{\"keep\": [{\"line\": 1, \"text\": \"hello there my friend\"}]}\n```", "1111000"},
      {R"({"keep": []})", "0000000"},
      {R"({"keep": [{"line": 0, "text": "hello"}, )" + second + "]}", "0000111"},
      {R"({"keep": [{"line": -1, "text": "hello"}, )" + second + "]}", "0000111"},
      {R"({"keep": [{"line": 2.5, "text": "hello"}, )" + second + "]}", "0000111"},
      {R"({"keep": [{"line": 1.0, "text": "hello"}, )" + second + "]}", "0000111"},
      {R"({"keep": [{"line": 1e0, "text": "hello"}, )" + second + "]}", "0000111"},
      {R"({"keep": [{"line": "1", "text": "hello"}, )" + second + "]}", "0000111"},
      {R"({"keep": [{"line": 3, "text": "hello"}, )" + second + "]}", "0000111"},
      {R"({"keep": ["line 1", )" + second + "]}", "0000111"},
      {R"({"keep": [{"line": 1}]})", "0000000"},
      {R"({"keep": [{"line": 1, "text": 5}]})", "0000000"},
      {R"({"keep": [{"line": 1, "text": "Hello, there!"}]})", "1100000"},
      {R"({"keep": [{"line": 1, "text": "hello there"}, {"line": 1, "text": "my friend"}]})", "1111000"},
      // Cannot be aligned, but reads at least 0.5 alike: the whole line stays.
      {R"({"keep": [{"line": 1, "text": "hello there my friends pal buddy"}]})", "1111000"},
      // Cannot be aligned and reads unlike: ignored.
      {R"({"keep": [{"line": 1, "text": "goodbye everyone out there"}]})", "0000000"},
      {"Sure! Here is the script.", "the model's answer was not JSON: "},
      {R"({"lines": []})", "the model's answer had no \"keep\" list"},
      {R"({"keep": {"line": 1}})", "the model's answer had no \"keep\" list"},
      {R"([{"line": 1}])", "the model's answer had no \"keep\" list"},
      {"!no AI key", "no AI key"},
  };
  // Confirms that the two unalignable examples really lie on either side of 0.5. If the similarity
  // measure changes, the test stops here instead of failing in a table row that is harder to read.
  ASSERT_GE(text_similarity("hello there my friends pal buddy", "hello there my friend"), 0.5);
  ASSERT_LT(text_similarity("goodbye everyone out there", "hello there my friend"), 0.5);
  for (const auto& c : cases) {
    PassFixture f;
    std::string got = f.decide(c.reply);
    // Only the prefix is compared for this error, because what follows it is the parser's own
    // message.
    if (c.expected.rfind("the model's answer was not JSON: ", 0) == 0)
      EXPECT_EQ(got.substr(0, c.expected.size()), c.expected) << c.reply;
    else
      EXPECT_EQ(got, c.expected) << c.reply;
  }
}

// No lines means success with an empty result, and the model is not called.
TEST(ScriptPass, NoLinesNoRequest) {
  PassFixture f;
  f.words.clear();
  f.lines.clear();
  f.plan.clear();
  auto out = f.pass();
  ASSERT_TRUE(out.result.ok());
  EXPECT_TRUE(out.result->empty());
  EXPECT_TRUE(f.users.empty());
}

// An exception from the model must not leave the thread function; it comes back as an empty value.
// A normal run gives a value whose result has one decision per word, 7 here, even though the reply
// keeps none.
TEST(ScriptPass, ThreadGivesNothingWhenThePassThrows) {
  PassFixture f;
  ModelAsk throws = [](const std::string&, const std::string&) -> Result<std::string> {
    throw std::runtime_error("boom");
  };
  EXPECT_FALSE(script_pass_thread(ScriptPassInput{f.words, f.lines, f.recordings, f.plan, throws, "en", "", 0}));
  f.reply = R"({"keep": []})";
  auto ok = script_pass_thread(ScriptPassInput{f.words, f.lines, f.recordings, f.plan, f.ask, "en", "", 0});
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->result->size(), 7u);
}

// These sentences tie the prompt to the code around it: the '+' marks in the user text and the
// rule that unlisted lines are dropped. Other wording can change without failing this test.
TEST(ScriptPass, SystemPromptKeepsItsFixedSentences) {
  const std::string& p = script_system_prompt();
  EXPECT_NE(p.find("A '+' before a line marks what a first automatic pass kept"), std::string::npos);
  EXPECT_NE(p.find("Answer in JSON: "), std::string::npos);
  EXPECT_NE(p.find(" - only the lines that keep at least one word; every line not listed is dropped."),
            std::string::npos);
}

}  // namespace
}  // namespace snipora::cut
