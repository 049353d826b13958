/*
 * Runs fixed inputs through three helpers: laying a kept text over a line's words, reading a
 * model's reply as JSON, and printing seconds as m:ss. The table test splits and normalizes the
 * line's words first but passes the kept text raw, so case and punctuation on that side are the
 * aligner's job. Each result is flattened to a string, so that one table row can state it.
 */
#include "cut/align.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cut/text.h"

namespace snipora::cut {
namespace {

std::vector<std::string> norms(const std::vector<std::string>& texts) {
  std::vector<std::string> out;
  for (const auto& t : texts) out.push_back(normalize_word(t));
  return out;
}

std::vector<std::string> split(const std::string& text) { return collect_words(text); }

// Keeps two outcomes apart: "none" means the kept text could not be aligned, while "" is a
// successful answer for a line without words. The last two table rows depend on this.
std::string flags(const std::optional<std::vector<bool>>& f) {
  if (!f) return "none";
  std::string s;
  for (bool b : *f) s += b ? '1' : '0';
  return s;
}

struct AlignCase {
  const char* words;
  const char* kept;
  const char* expected;  // one digit per word, or "none"
};

TEST(AlignKeptText, Table) {
  const AlignCase cases[] = {
      {"so so what", "so what", "011"},
      {"so so what", "So, WHAT?", "011"},
      {"so so what", "", "000"},
      {"so so what", "... -- .", "000"},
      {"so so what", "   ", "000"},
      {"we went , home", "we went , home", "1101"},  // a word of punctuation alone never stays
      {"they are seperate now", "they are separate now", "1111"},
      {"because it works", "becuse it works", "111"},
      {"the cat sat", "tha cat sat", "none"},     // 2 of 3: below 85 %
      {"i receive mail", "i recieve mail", "none"},  // swapped letters do not match
      {"one two three four five six seven", "one two three four five eight nine", "none"},
      {"one two three four five six seven", "one two three four five six eight", "1111110"},  // 6 of 7
      {"a b c d", "d c b a", "none"},
      {"a b c a d", "a d", "00011"},
      {"a b c d e", "a c e", "10101"},
      {"", "anything", "none"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.words) + " / " + c.kept);
    EXPECT_EQ(flags(align_kept_text(norms(split(c.words)), c.kept)), c.expected);
  }
}

// Pins the 85 % limit from both sides: 17 of 20 is exactly 0.85 and passes, 16 of 20 is 0.80 and
// fails.
TEST(AlignKeptText, TwentyKeptWordsNeedSeventeen) {
  std::vector<std::string> words;
  std::string kept17, kept16;
  for (int i = 0; i < 20; ++i) words.push_back("w" + std::to_string(i));
  // 17 real words and 3 the line does not have; then 16 and 4.
  for (int i = 0; i < 20; ++i) kept17 += (i < 17 ? words[i] : "x" + std::to_string(i)) + " ";
  for (int i = 0; i < 20; ++i) kept16 += (i < 16 ? words[i] : "x" + std::to_string(i)) + " ";
  EXPECT_NE(flags(align_kept_text(words, kept17)), "none");
  EXPECT_EQ(flags(align_kept_text(words, kept16)), "none");
}

// The error carries its own prefix with the JSON library's exception tag removed. Text after the
// object is refused, while surrounding whitespace is accepted.
TEST(ReadModelJson, NotJsonSaysSo) {
  auto r = read_model_json("```json\n{\"keep\": [}\n```");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().rfind("the model's answer was not JSON: ", 0), 0u) << r.error();
  EXPECT_EQ(r.error().find("[json.exception"), std::string::npos);
  EXPECT_FALSE(read_model_json("{} trailing").ok());
  EXPECT_TRUE(read_model_json(" \n{\"keep\": []}\n ").ok());
}

TEST(MinutesSeconds, Table) {
  EXPECT_EQ(minutes_seconds(59.4), "0:59");
  EXPECT_EQ(minutes_seconds(61.2), "1:01");
  EXPECT_EQ(minutes_seconds(125), "2:05");
  // 62.5 rounds to 62, the even neighbour; rounding halves up would print 1:03.
  EXPECT_EQ(minutes_seconds(62.5), "1:02");  // ties to even
  EXPECT_EQ(minutes_seconds(0), "0:00");
}

}  // namespace
}  // namespace snipora::cut
