/*
 * Checks one polish pass from both ends: the text that shows a batch of clips to the model, and
 * the edits read back from its answer. Batch holds the clips, the live indices, the play offsets
 * and a scripted reply, and its ask function records each user text it is sent. Tests either
 * compare user_text() directly or send a reply through edits(), which renders the parsed edits as
 * a short string. Clip numbers are one-based in the model's text and zero-based in the parsed
 * edits.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "polish_fixture.h"

namespace snipora::cut {
namespace {

using testing::clip_of;

// A batch over the given clips, all live, each shown at the given offset.
struct Batch {
  std::vector<PolishClip> clips;
  std::vector<std::size_t> live;
  std::vector<double> offsets;
  std::string language = "en";
  std::string reply = R"({"edits": []})";
  std::vector<std::string> users;
  // A reply that starts with '!' becomes a failed request whose error is the rest of the string;
  // other replies are returned as the model's answer. The lambda holds this, so a copied Batch
  // would still record into the original.
  ModelAsk ask = [this](const std::string&, const std::string& user) -> Result<std::string> {
    users.push_back(user);
    if (!reply.empty() && reply[0] == '!') return fail(reply.substr(1));
    return reply;
  };

  void add(const std::string& text) {
    live.push_back(clips.size());
    // Offsets are 2 s apart while the clips themselves start 10 s apart, so a wrong time in the
    // text shows that source time was used in place of play time.
    offsets.push_back(offsets.empty() ? 0.0 : offsets.back() + 2.0);
    clips.push_back(clip_of(text, 10.0 * static_cast<double>(clips.size())));
  }
  PolishPassInput input(int pass = 0) { return {language, live, offsets, clips, ask, pass, 0, live.size()}; }
  std::string user_text() { return polish_user_text(input()); }
  // Renders edits as "clip:word,word", joined by " | ", with " kept n" when another clip is named.
  // All these numbers are zero-based: "0:2,3 | 0:5" is two edits on the first clip.
  std::string edits(const std::string& answer) {
    reply = answer;
    auto r = polish_pass(input());
    if (!r.ok()) return "error: " + r.error();
    std::string out;
    for (const auto& e : *r) {
      if (!out.empty()) out += " | ";
      out += std::to_string(e.clip) + ":";
      for (std::size_t k = 0; k < e.words.size(); ++k) out += (k ? "," : "") + std::to_string(e.words[k]);
      if (e.kept) out += " kept " + std::to_string(*e.kept);
    }
    return out;
  }
};

TEST(PolishPass, UserTextShowsTheBatchAsItPlays) {
  Batch b;
  const char* texts[] = {"zero", "one", "the morning light was soft and golden", "my brother fixed an old bicycle",
                         "four", "five", "several ducks crossed the quiet road"};
  for (const char* t : texts) b.add(t);
  // Live entries index into clips and are shown plus one, so 2, 3 and 6 read as 3, 4 and 7.
  // Offsets run parallel to live, not to clips: the last one, 125 s, belongs to clip 7 and reads
  // 2:05.
  b.live = {2, 3, 6};
  b.offsets = {59.4, 61.2, 125};
  EXPECT_EQ(b.user_text(),
            "Language: en\n"
            "Clips:\n"
            "3 [0:59] the morning light was soft and golden\n"
            "4 [1:01] my brother fixed an old bicycle\n"
            "7 [2:05] several ducks crossed the quiet road\n");
  EXPECT_EQ(polish_user_text(b.input(1)).rfind(
                "Language: en\nA second look: an earlier pass already took some things out - this is what is left.\n"
                "Clips:\n3 [0:59] ", 0),
            0u);
  // Removed words are not shown.
  b.clips[2].words[0].removed = true;
  EXPECT_NE(b.user_text().find("3 [0:59] morning light was soft and golden\n"), std::string::npos);
}

TEST(PolishPass, AlikePairs) {
  Batch b;
  b.add("first clip says nothing alike here");
  b.add("another clip with its own words");
  b.add("yet another clip that stands alone");
  b.add("this one is different from the others");
  b.add("we tried the big red boat. we tried the big red boat again.");
  EXPECT_NE(b.user_text().find("\nPointers from the app:\nClips whose sentences read alike (clip~clip; the same clip "
                               "twice: two sentences inside it): 5~5\n"),
            std::string::npos)
      << b.user_text();

  // Two-word sentences never score; three-word ones by similarity alone.
  Batch two;
  // The words match exactly here, so it is the sentence length alone that keeps these pairs out.
  two.add("go home. go home. tomorrow brings rain");
  two.add("go home");
  EXPECT_EQ(two.user_text().find("read alike"), std::string::npos);
  Batch three;
  three.add("we go home. we go home. then more words");
  EXPECT_NE(three.user_text().find("read alike (clip~clip; the same clip twice: two sentences inside it): 1~1\n"),
            std::string::npos);

  // 45 alike pairs: the 40 found first (equal scores) are listed, in clip order.
  Batch many;
  // Ten equal clips give 10 * 9 / 2 = 45 pairs. Clips 1 to 6 lead 9 + 8 + 7 + 6 + 5 + 4 = 39 of
  // them, so 7~8 is the fortieth and last one listed, and 9~10 falls away.
  for (int i = 0; i < 10; ++i) many.add("the cat sat on the warm mat");
  std::string text = many.user_text();
  auto at = text.find("inside it): ");
  ASSERT_NE(at, std::string::npos);
  // The 12 skipped characters are the length of "inside it): ", which leaves just the list up to
  // the line's end.
  std::string line = text.substr(at + 12, text.find('\n', at) - at - 12);
  EXPECT_EQ(std::count(line.begin(), line.end(), '~'), 40);
  EXPECT_EQ(line.rfind("1~2, 1~3", 0), 0u);
  EXPECT_EQ(line.substr(line.size() - 3), "7~8");
  EXPECT_EQ(line.find("9~10"), std::string::npos);
}

TEST(PolishPass, OwnWordsShortPiecesAndLanguage) {
  // Each clip sits at the edge of a rule. Clip 1 repeats three words and is quoted, while clip 2
  // repeats just two and is not. Four words count as very short, five do not. Clip 5 is in another
  // script than the video's language.
  Batch b;
  b.add("to be honest I think to be honest");
  b.add("to be to be");
  b.add("only four words here");
  b.add("five words are here now");
  b.add("Привет как дела у тебя");
  std::string text = b.user_text();
  EXPECT_NE(text.find("Clips that say some of their own words twice: 1 (\"to be honest\")\n"), std::string::npos);
  EXPECT_NE(text.find("Very short pieces: 2, 3\n"), std::string::npos);
  EXPECT_NE(text.find("Not in the video's language: 5\n"), std::string::npos);
  // A region suffix does not change the language test, and "auto" turns it off because there is no
  // language to compare with.
  b.language = "en-US";
  EXPECT_NE(b.user_text().find("Not in the video's language: 5\n"), std::string::npos);
  b.language = "auto";
  EXPECT_EQ(b.user_text().find("Not in the video's language"), std::string::npos);

  // The test goes by script: accented Latin letters pass as English, text without letters is not
  // judged foreign, and Devanagari is.
  EXPECT_FALSE(not_in_language("hello world", "en"));
  EXPECT_FALSE(not_in_language("123 ...", "en"));
  EXPECT_FALSE(not_in_language("café crème brûlée", "en"));
  EXPECT_TRUE(not_in_language("नमस्ते दोस्तों", "en"));

  // With nothing to point at, the text ends after the clips and the pointers heading is left out
  // too.
  Batch plain;
  plain.add("a clip with enough plain words");
  plain.add("another clip entirely unlike it");
  EXPECT_EQ(plain.user_text(), "Language: en\nClips:\n1 [0:00] a clip with enough plain words\n"
                               "2 [0:02] another clip entirely unlike it\n");
}

TEST(PolishPass, EditsTable) {
  struct Case {
    std::string reply;
    std::string expected;
  };
  // "keep" is the text that stays, so the edit names the words missing from it: keeping one, two
  // and five of six removes 2,3 and 5, as two separate runs. An entry with an unusable clip number
  // or keep is dropped without failing the reply. A bad "kept" loses just that field, and the edit
  // stands. A "kept" of 50 comes through as 49 although no such clip exists, so users of the edit
  // must check its range.
  const std::vector<Case> cases = {
      {R"({"edits": []})", ""},
      {R"({"other": 1})", ""},
      {R"([1, 2])", ""},
      {"```json\n{\"edits\": [{\"clip\": 1, \"keep\": \"\"}]}\n```", "0:0,1,2,3,4,5"},
      {R"({"edits": [{"clip": 1, "keep": "one two three four five six"}]})", ""},
      {R"({"edits": [{"clip": 1, "keep": "One, two... five!"}]})", "0:2,3 | 0:5"},
      {R"({"edits": [{"clip": 3, "keep": "the"}]})", "2:1,2,3,4,5"},
      {R"({"edits": [{"clip": 3.0, "keep": ""}]})", ""},
      {R"({"edits": [{"clip": 0, "keep": ""}, {"clip": -2, "keep": ""}, {"clip": "1", "keep": ""}]})", ""},
      {R"({"edits": [{"clip": 2, "keep": ""}]})", ""},  // exists, but not in this batch
      {R"({"edits": [{"clip": 9, "keep": ""}]})", ""},
      {R"({"edits": [{"clip": 1}, {"clip": 1, "keep": 3}, "x"]})", ""},
      {R"({"edits": [{"clip": 1, "keep": "nothing like it at all"}]})", ""},  // cannot be aligned
      {R"({"edits": [{"clip": 1, "keep": "", "kept": 3}]})", "0:0,1,2,3,4,5 kept 2"},
      {R"({"edits": [{"clip": 1, "keep": "", "kept": 0}]})", "0:0,1,2,3,4,5"},
      {R"({"edits": [{"clip": 1, "keep": "", "kept": null}]})", "0:0,1,2,3,4,5"},
      {R"({"edits": [{"clip": 1, "keep": "", "kept": "3"}]})", "0:0,1,2,3,4,5"},
      {R"({"edits": [{"clip": 1, "keep": "", "kept": 2.5}]})", "0:0,1,2,3,4,5"},
      {R"({"edits": [{"clip": 1, "keep": "", "kept": 50}]})", "0:0,1,2,3,4,5 kept 49"},
      {"not json at all", "error: the model's answer was not JSON: "},
      {"!Could not reach the AI: timed out", "error: Could not reach the AI: timed out"},
  };
  for (const auto& c : cases) {
    Batch b;
    b.add("one two three four five six");
    b.add("a clip outside the batch here");
    b.add("the third clip has six words");
    b.live = {0, 2};
    b.offsets = {0, 2};
    std::string got = b.edits(c.reply);
    // The text after this prefix comes from the JSON parser, so just the prefix is compared.
    if (c.expected.rfind("error: the model's", 0) == 0)
      EXPECT_EQ(got.substr(0, c.expected.size()), c.expected) << c.reply;
    else
      EXPECT_EQ(got, c.expected) << c.reply;
  }

  // Alignment works on the kept words only; edits name the clip's own word indices.
  Batch b;
  // With "two" gone the model sees five words, and "five six" are the fourth and fifth of them.
  // The edit must still say 4,5, their places in the clip, or the wrong words would be marked.
  b.add("one two three four five six");
  b.clips[0].words[1].removed = true;
  EXPECT_EQ(b.edits(R"({"edits": [{"clip": 1, "keep": "one three four"}]})"), "0:4,5");
}

TEST(PolishPass, PromptToStandardErrorAndThreadFailure) {
  Batch b;
  b.add("one two three four five six");
  setenv("NORVEL_POLISH_PROMPT", "", 1);
  ::testing::internal::CaptureStderr();
  ASSERT_TRUE(polish_pass(b.input()).ok());
  std::string err = ::testing::internal::GetCapturedStderr();
  // The variable belongs to the whole process, so leaving it set would make later passes print
  // their prompts too.
  unsetenv("NORVEL_POLISH_PROMPT");
  ASSERT_EQ(b.users.size(), 1u);
  EXPECT_EQ(err, "---- pass 0, clips 1-1\n" + b.users[0] + "\n");

  // An exception from the model call comes back from polish_thread as a failed result with a fixed
  // message; the exception's own text is not passed on.
  ModelAsk throws = [](const std::string&, const std::string&) -> Result<std::string> {
    throw std::runtime_error("boom");
  };
  PolishPassInput in{b.language, b.live, b.offsets, b.clips, throws, 0, 0, 1};
  auto r = polish_thread(in);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "the check stopped");

  const std::string& p = polish_system_prompt();
  EXPECT_EQ(p.rfind("You are the editor of a talking-head YouTube video, doing the final clean-up pass on a first "
                    "assembly.", 0), 0u);
  EXPECT_NE(p.find("Take out what a professional editor would still take out:"), std::string::npos);
  EXPECT_NE(p.find("Answer in JSON, one entry for each clip you change: "), std::string::npos);
}

}  // namespace
}  // namespace snipora::cut
