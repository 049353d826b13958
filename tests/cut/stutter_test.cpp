// Stutters: repeated attempts, drawn-out words, near repeats, the lost-word check and the
// placement of each cut's end on the levels.
#include <gtest/gtest.h>

#include "cut/stutter.h"
#include "cut/text.h"
#include "cut_fixtures.h"

namespace snipora::cut {
namespace {

using fixtures::W;
using fixtures::words;

std::vector<std::string> norms(const std::vector<TranscriptWord>& w) {
  std::vector<std::string> out;
  for (const auto& x : w) out.push_back(normalize_word(x.w));
  return out;
}

std::vector<PlanItem> cuts(const std::vector<TranscriptWord>& w, const SpeechLevels* lv = nullptr,
                           std::uint64_t min_words = 2, double sim = 0.86) {
  return stutter_cuts(w, norms(w), lv, sim, min_words);
}

// Words said one after another, `dur` each, `pause` apart.
std::vector<TranscriptWord> said(const std::string& text, double dur = 0.25, double pause = 0.05) {
  return fixtures::spoken(text, 0.5, dur, pause);
}

TEST(Stutter, RepeatedSingleWord) {
  auto w = words({{"I", 0.5, 0.7}, {"I", 0.8, 1.0}, {"I", 1.1, 1.3}, {"think", 1.4, 1.8}});
  auto items = cuts(w);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].text, "I I");
  EXPECT_EQ(items[0].kind, "");
  EXPECT_EQ(items[0].start, 0.44);
  EXPECT_EQ(items[0].end, 1.05);  // no levels: midway between the second and the third I
  EXPECT_EQ(items[0].score, 1.0);
  EXPECT_EQ(items[0].gap, 0.0);
  EXPECT_EQ(items[0].words, 1u);

  // With levels the end moves to the quietest point near the pause (a dip at 1.00..1.06).
  auto lv = fixtures::levels_for({{0.5, 1.0}, {1.06, 1.8}}, 3.0);
  auto placed = cuts(w, &lv);
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_EQ(placed[0].end, 1.04);
  // Levels without frames: the midpoint.
  SpeechLevels empty;
  EXPECT_EQ(cuts(w, &empty)[0].end, 1.05);
}

TEST(Stutter, Decisions) {
  struct Case {
    const char* name;
    std::vector<TranscriptWord> w;
    std::vector<std::string> texts;  // texts of the items
  } cases[] = {
      {"one-word window said twice needs a third attempt", said("the the end"), {}},
      {"even so so", words({{"so", 0.0, 0.3}, {"so", 0.4, 0.7}}), {}},
      {"drawn-out so so", words({{"so", 0.0, 0.6}, {"so", 0.7, 1.0}}), {"so"}},
      {"two words twice at the end", said("we should we should"), {}},
      {"two words twice, then more", said("we should we should go"), {"we should"}},
      {"an extra word between two attempts", said("I think um I think so"), {}},
      {"three attempts, one after a filler", said("we can um we can we can do it"), {"we can um we can"}},
      {"shrinking would still lose um", said("we can we can um we can do it"), {}},
      {"nine-word window", said("one two three four five six seven eight nine one two three four five six seven eight nine end"),
       {"one two three four five six seven eight nine"}},
      {"ten-word window", said("a b c d e f g h i j a b c d e f g h i j end"), {}},
  };
  for (auto& c : cases) {
    std::vector<std::string> got;
    for (const auto& item : cuts(c.w)) got.push_back(item.text);
    EXPECT_EQ(got, c.texts) << c.name;
  }
}

TEST(Stutter, ShrunkCandidateKeepsItsText) {
  auto w = said("we can um we can we can do it");
  auto items = cuts(w);
  ASSERT_EQ(items.size(), 1u);
  // Cut from the middle "we can" (words 3 and 4) only.
  EXPECT_EQ(items[0].start, round_decimals(w[3].s - 0.06, 3));
  EXPECT_EQ(items[0].end, round_decimals((w[4].e + w[5].s) / 2, 3));
  EXPECT_EQ(items[0].words, 2u);
}

TEST(Stutter, PauseOverASecondEndsTheScan) {
  auto close = words({{"I", 0.5, 0.7}, {"I", 0.8, 1.0}, {"I", 1.1, 1.3}, {"think", 1.4, 1.8}});
  auto far = words({{"I", 0.5, 0.7}, {"I", 0.8, 1.0}, {"I", 2.1, 2.3}, {"think", 2.4, 2.8}});
  EXPECT_EQ(cuts(close).size(), 1u);
  EXPECT_TRUE(cuts(far).empty());
  // stutterMinWords 1: a one-word window said twice is enough.
  auto twice = cuts(far, nullptr, 1);
  ASSERT_EQ(twice.size(), 1u);
  EXPECT_EQ(twice[0].text, "I");
}

TEST(Stutter, NearRepeat) {
  // "send it to them" then "send it to then": 28 / 30 of the characters match.
  auto w = words({{"send", 0.5, 0.8}, {"it", 0.85, 1.0}, {"to", 1.05, 1.2}, {"them", 1.25, 1.5},
                  {"send", 1.8, 2.1}, {"it", 2.15, 2.3}, {"to", 2.35, 2.5}, {"then", 2.55, 2.8},
                  {"them", 2.85, 3.1}});
  auto items = cuts(w);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].text, "send it to them");
  EXPECT_EQ(items[0].score, 0.933);
  EXPECT_EQ(items[0].gap, 0.3);
  EXPECT_EQ(items[0].words, 4u);
  EXPECT_EQ(items[0].start, 0.44);
  EXPECT_EQ(items[0].end, 1.65);
  // The threshold is at least 0.93 whatever stutterSim says.
  EXPECT_EQ(cuts(w, nullptr, 2, 0.5).size(), 1u);
  EXPECT_TRUE(cuts(w, nullptr, 2, 0.95).empty());

  // Without "them" after it, cutting the first attempt would lose that word.
  auto lost = w;
  lost.back().w = " now";
  EXPECT_TRUE(cuts(lost).empty());
}

TEST(Stutter, TooShortACutIsDropped) {
  auto w = words({{"I", 0.0, 0.02}, {"I", 0.03, 0.05}, {"I", 0.06, 0.08}, {"think", 0.1, 0.5}});
  EXPECT_TRUE(cuts(w).empty());
}

TEST(Stutter, HelperTexts) {
  auto w = words({{"we", 0, 1}, {"can", 1, 2}});
  EXPECT_EQ(word_span_text(w, 0, 2), "we can");
  EXPECT_EQ(word_span_text(w, 1, 1), "");
  EXPECT_TRUE(has_lost_word({"a", "", "b"}, 0, 2, {"a"}));
  EXPECT_FALSE(has_lost_word({"a", "", "b"}, 0, 1, {"a"}));
}

}  // namespace
}  // namespace snipora::cut
