// Utterances, rejoined sentence pieces and hidden re-takes.
#include <gtest/gtest.h>

#include "cut/utter.h"
#include "cut_fixtures.h"

namespace snipora::cut {
namespace {

using fixtures::W;
using fixtures::words;

// The empty object leaves the options at whatever read_cut_options gives by itself, so the limits
// checked below are the default ones. A test that needs another setting changes its own copy, as
// some do with optRetake.
CutOptions defaults() { return read_cut_options(json::object(), 30.0); }

// Comparing this whole list checks the number, the order and the wording of the lines at once.
// Tests that index into the utterances afterwards assert the list or its size first, so a wrong
// count stops them before they read past the end.
std::vector<std::string> texts(const UtteranceGrouping& g) {
  std::vector<std::string> out;
  for (const auto& u : g.utterances) out.push_back(u.text);
  return out;
}

// A pause of 0.35 s starts a line by itself, while a change of segment needs only 0.14 s. A next
// word without a segment is no change, but a segment after a word that had none is one. Each word
// lasts more than 0.6 s, so no line disappears for being short and the count shows the grouping
// alone.
TEST(GroupUtterances, PausesAndSegmentsStartLines) {
  struct Case {
    const char* name;
    std::vector<TranscriptWord> w;
    std::size_t lines;
  } cases[] = {
      {"0.34 apart", words({{"one", 0.0, 1.0}, {"two", 1.34, 2.0}}), 1},
      {"0.35 apart", words({{"one", 0.0, 1.0}, {"two", 1.35, 2.0}}), 2},
      {"segment change 0.14", words({{"one", 0.0, 2.0, 0.9, 0}, {"two", 2.14, 3.0, 0.9, 1}}), 2},
      {"segment change 0.13", words({{"one", 0.0, 2.0, 0.9, 0}, {"two", 2.13, 3.0, 0.9, 1}}), 1},
      {"same segment 0.2", words({{"one", 0.0, 2.0, 0.9, 0}, {"two", 2.2, 3.0, 0.9, 0}}), 1},
      {"no segment after one", words({{"one", 0.0, 2.0, 0.9, 0}, {"two", 2.2, 3.0, 0.9, std::nullopt}}), 1},
      {"segment after none", words({{"one", 0.0, 2.0, 0.9, std::nullopt}, {"two", 2.2, 3.0, 0.9, 3}}), 2},
  };
  for (const auto& c : cases) {
    auto g = group_utterances(c.w, defaults());
    EXPECT_EQ(g.utterances.size(), c.lines) << c.name;
  }
  EXPECT_TRUE(group_utterances({}, defaults()).utterances.empty());
}

TEST(BuildUtterance, Fields) {
  // The gaps are 0.25 and 0.4 s, and only the second adds to the hesitation. The confidence is the
  // mean, (0.8 + 1.0 + 0.6) / 3 = 0.8, and the rate is 3 words over 2.0 s.
  auto u = build_utterance(words({{"Hello", 1.0, 1.5, 0.8}, {"big", 1.75, 2.0, 1.0}, {"world.", 2.4, 3.0, 0.6}}));
  EXPECT_EQ(u.text, "Hello big world.");
  EXPECT_EQ(u.start, 1.0);
  EXPECT_EQ(u.end, 3.0);
  EXPECT_EQ(u.dur, 2.0);
  EXPECT_EQ(u.nwords, 3u);
  EXPECT_EQ(u.conf, 0.8);
  EXPECT_EQ(u.minconf, 0.6);
  EXPECT_EQ(u.hesitation, 0.4);  // 0.25 exactly is no hesitation, 0.4 is
  EXPECT_EQ(u.rate, 1.5);
  EXPECT_FALSE(u.fromSplit);
  // Exactly 0.2 s long: no rate.
  EXPECT_EQ(build_utterance(words({{"a", 0.0, 0.2}})).rate, 0.0);
  // A word without a probability counts as 0; a NaN one is skipped by the minimum.
  auto v = build_utterance({{" a", 0, 1, std::nullopt, 0}, {" b", 1, 2, NAN, 0}, {" c", 2, 3, 0.5, 0}});
  EXPECT_EQ(v.minconf, 0.0);
  // The mean does not skip the NaN, so it becomes NaN although the minimum stays usable.
  EXPECT_TRUE(std::isnan(v.conf));
  // With the NaN first, a minimum that simply started from the first word could get stuck on it;
  // 0.5 must still win.
  auto x = build_utterance({{" b", 1, 2, NAN, 0}, {" c", 2, 3, 0.5, 0}});
  EXPECT_EQ(x.minconf, 0.5);
}

TEST(GroupUtterances, ShortLinesAreDroppedAndRenumbered) {
  // "first" and "x" last 0.3 s each and go, while "last" with 0.5 s stays. The index i is given
  // after the drop, so it matches the position in the list with no holes.
  auto w = words({{"first", 0.0, 0.3}, {"second", 1.0, 1.5}, {"line", 1.55, 2.0}, {"x", 3.0, 3.3}, {"last", 4.0, 4.5}});
  auto g = group_utterances(w, defaults());
  ASSERT_EQ(texts(g), (std::vector<std::string>{"second line", "last"}));
  EXPECT_EQ(g.utterances[0].i, 0u);
  EXPECT_EQ(g.utterances[1].i, 1u);
}

// A punctuated line after the lines under test, so the transcript counts as punctuated.
std::vector<TranscriptWord> punctuated(std::vector<TranscriptWord> w) {
  // The tail starts at 20 s, far from the other words, and lasts 0.5 s, so it stays a line of its
  // own. Counts in the tests that use it therefore include one extra line.
  auto tail = words({{"End.", 20.0, 20.5}});
  w.insert(w.end(), tail.begin(), tail.end());
  return w;
}

TEST(GroupUtterances, SentencePiecesRejoin) {
  struct Case {
    const char* name;
    const char* first;
    double next_start;
    bool joined;
  } cases[] = {
      {"plain", "went", 1.0, true},     {"comma", "went,", 1.0, true},   {"question", "went?", 1.0, false},
      {"pause 0.7", "went", 1.2, true}, {"pause 0.71", "went", 1.21, false},
  };
  // The first piece ends at 0.5, so next_start 1.0 means a pause of 0.5 s, and 1.2 and 1.21 mean
  // 0.7 and 0.71 s. All of these first break the line at 0.35 s, and the second step then rejoins
  // the pieces up to and including 0.7 s, unless the first one ends its sentence. A comma does not
  // end it.
  for (const auto& c : cases) {
    auto w = punctuated(words({{"so", 0.0, 0.1}, {"I", 0.12, 0.2}, {c.first, 0.22, 0.5},
                               {"to", c.next_start, c.next_start + 0.3}, {"the", c.next_start + 0.35, c.next_start + 0.6},
                               {"shop.", c.next_start + 0.65, c.next_start + 1.0}}));
    auto g = group_utterances(w, defaults());
    // Joined gives the sentence and "End."; not joined gives the two pieces and "End.".
    EXPECT_EQ(g.utterances.size(), c.joined ? 2u : 3u) << c.name;
    if (c.joined) {
      EXPECT_EQ(g.utterances[0].text, std::string("so I ") + c.first + " to the shop.") << c.name;
      EXPECT_EQ(g.utterances[0].nwords, 6u);
      EXPECT_EQ(g.utterances[1].i, 1u);
    }
  }
}

TEST(GroupUtterances, NoPunctuationNoRejoin) {
  // The pause before "to" is 0.5 s, which would rejoin in a punctuated transcript. Without any
  // sentence marks a missing full stop says nothing, so the two pieces stay apart.
  auto w = words({{"so", 1.0, 1.3}, {"I", 1.35, 1.6}, {"went", 1.65, 2.0}, {"to", 2.5, 2.8}, {"the", 2.85, 3.1},
                  {"shop", 3.15, 3.5}});
  EXPECT_EQ(group_utterances(w, defaults()).utterances.size(), 2u);
}

TEST(GroupUtterances, TwoStartsOfOneSentenceStayApart) {
  auto w = punctuated(words({{"I", 1.0, 1.3}, {"went", 1.35, 1.6}, {"to", 1.65, 1.8}, {"the", 1.85, 2.0},
                             {"I", 2.5, 2.8}, {"went", 2.85, 3.1}, {"to", 3.15, 3.3}, {"the", 3.35, 3.5},
                             {"shop.", 3.55, 3.9}}));
  auto o = defaults();
  // With re-take splitting off, the lines cannot have been joined and then split again, so the
  // result shows that the join itself was refused.
  o.optRetake = false;
  auto g = group_utterances(w, o);
  ASSERT_EQ(g.utterances.size(), 3u);
  EXPECT_EQ(g.utterances[0].text, "I went to the");
}

TEST(GroupUtterances, RejoinedLinesGetFreshScores) {
  auto w = punctuated(words({{"so", 1.0, 1.3, 0.5}, {"I", 1.35, 1.6, 0.5}, {"to", 2.0, 2.3, 1.0},
                             {"the", 2.35, 2.6, 1.0}, {"shop.", 2.65, 3.0, 1.0}}));
  auto g = group_utterances(w, defaults());
  ASSERT_EQ(g.utterances.size(), 2u);
  // The scores are computed again from all five words: (0.5 + 0.5 + 1 + 1 + 1) / 5 = 0.8, where
  // averaging the two pieces would give 0.75. The 0.4 s between the pieces now counts as
  // hesitation, and the rate is 5 words over 2.0 s.
  EXPECT_EQ(g.utterances[0].conf, 0.8);
  EXPECT_EQ(g.utterances[0].minconf, 0.5);
  EXPECT_EQ(g.utterances[0].hesitation, 0.4);
  EXPECT_EQ(g.utterances[0].rate, 2.5);
}

// The pause must stay below 0.35 s, or the ordinary grouping would already break the line there
// and no hidden re-take would be left to find. The other gaps are about 0.02 s, so this is the
// only place that offers a split.
std::vector<TranscriptWord> retake_line(double pause_before_second_i) {
  double t = 1.2 + pause_before_second_i;
  return words({{"I", 0.0, 0.2},
                {"went", 0.22, 0.5},
                {"to", 0.52, 0.7},
                {"the", 0.72, 1.2},
                {"I", t, t + 0.2},
                {"went", t + 0.22, t + 0.5},
                {"to", t + 0.52, t + 0.7},
                {"the", t + 0.72, t + 0.9},
                {"shop", t + 0.92, t + 1.3}});
}

TEST(HiddenRetakes, TopRestartIsSplit) {
  auto g = group_utterances(retake_line(0.1), defaults());
  ASSERT_EQ(texts(g), (std::vector<std::string>{"I went to the", "I went to the shop"}));
  EXPECT_TRUE(g.utterances[0].fromSplit);
  EXPECT_TRUE(g.utterances[1].fromSplit);
  EXPECT_EQ(g.utterances[1].i, 1u);
  ASSERT_EQ(g.splits.size(), 1u);
  // "top" means that the words after the split repeat the line from its beginning. The split time
  // is the start of the second "I", 1.2 + 0.1 = 1.3.
  EXPECT_EQ(g.splits[0].kind, "top");
  EXPECT_EQ(g.splits[0].score, 1.0);
  EXPECT_EQ(g.splits[0].before, "I went to the");
  EXPECT_EQ(g.splits[0].after, "I went to the shop");
  EXPECT_EQ(g.splits[0].at, 1.3);
  EXPECT_EQ(g.splits[0].gap, 0.1);
}

TEST(HiddenRetakes, NotSplit) {
  // Too short a pause.
  EXPECT_EQ(group_utterances(retake_line(0.05), defaults()).utterances.size(), 1u);
  // Switched off.
  auto o = defaults();
  o.optRetake = false;
  EXPECT_EQ(group_utterances(retake_line(0.1), o).utterances.size(), 1u);
  // Three words never split.
  auto three = words({{"go", 0.0, 0.3}, {"go", 0.5, 0.8}, {"go", 1.0, 1.3}});
  // The 0.2 s pauses are longer than the 0.1 s that was enough above, so the number of words
  // decides here.
  EXPECT_EQ(group_utterances(three, defaults()).splits.size(), 0u);
  // Less than 0.28 s of speech before the split point.
  auto quick = words({{"I", 0.0, 0.1}, {"went", 0.1, 0.2}, {"I", 0.35, 0.5}, {"went", 0.52, 0.8}, {"home", 0.82, 1.2}});
  EXPECT_EQ(group_utterances(quick, defaults()).splits.size(), 0u);
}

TEST(HiddenRetakes, EchoOfTheLastWords) {
  // "we need the new plan the new plan today": the last words are said again.
  auto w = words({{"we", 0.0, 0.2},    {"need", 0.22, 0.5},  {"the", 0.52, 0.7}, {"new", 0.72, 0.9},
                  {"plan", 0.92, 1.2}, {"the", 1.35, 1.5},   {"new", 1.52, 1.7}, {"plan", 1.72, 2.0},
                  {"today", 2.02, 2.4}});
  // The 0.15 s pause before the second "the" is the split point. The three words before it match
  // the three after it, while the line's own opening, "we need", is not repeated, so the kind is
  // "echo" and not "top".
  auto g = group_utterances(w, defaults());
  ASSERT_EQ(g.splits.size(), 1u);
  EXPECT_EQ(g.splits[0].kind, "echo");
  EXPECT_EQ(g.splits[0].score, 1.0);
  EXPECT_EQ(texts(g), (std::vector<std::string>{"we need the new plan", "the new plan today"}));
}

TEST(HiddenRetakes, TheNextLineStartsTheLastWordsAgain) {
  // After a full stop or a real pause, the words that the next line starts again become a
  // line of their own; run straight on, they stay ("I went to the store. The store ...").
  auto ran_on = words({{"It", 0.0, 0.2},     {"weighs", 0.25, 0.5}, {"less.", 0.55, 0.9}, {"The", 1.05, 1.2},
                       {"price", 1.25, 1.5}, {"is", 1.55, 1.7},     {"The", 2.2, 2.35},  {"price", 2.4, 2.65},
                       {"is", 2.7, 2.85},    {"fair.", 2.9, 3.3}});
  auto g = group_utterances(ran_on, defaults());
  EXPECT_EQ(texts(g), (std::vector<std::string>{"It weighs less.", "The price is", "The price is fair."}));
  // The pieces were rejoined and split as an echo first; both splits are listed in time order.
  ASSERT_EQ(g.splits.size(), 2u);
  // The split at 2.2 is found before the one at 1.05, so adding them in the order found would list
  // them backwards.
  EXPECT_EQ(g.splits[0].at, 1.05);
  EXPECT_EQ(g.splits[1].at, 2.2);
  EXPECT_TRUE(g.utterances[0].fromSplit && g.utterances[1].fromSplit);

  // Here "the store" follows "to" after only 0.05 s and no full stop, so it stays on the first
  // line although the next line starts with the same words.
  auto straight = words({{"I", 0.0, 0.1},      {"went", 0.15, 0.4}, {"to", 0.45, 0.55},  {"the", 0.6, 0.7},
                         {"store", 0.75, 1.1}, {"the", 1.5, 1.6},   {"store", 1.65, 2.0}, {"was", 2.05, 2.2},
                         {"closed.", 2.25, 2.7}});
  EXPECT_EQ(texts(group_utterances(straight, defaults())),
            (std::vector<std::string>{"I went to the store", "the store was closed."}));
}

TEST(WordListSimilarity, Measures) {
  EXPECT_EQ(word_list_similarity({}, {"a"}), 0.0);
  EXPECT_EQ(word_list_similarity({"a", "b"}, {"a", "b"}), 1.0);
  // The two words differ as wholes, so the score comes from their characters: "bcd" is shared,
  // which gives 2 x 3 / 8 = 0.75.
  EXPECT_EQ(word_list_similarity({"abcd"}, {"bcde"}), 0.75);
  // Two empty sequences count as equal, whereas an empty word list scores 0 against a list with
  // words.
  EXPECT_EQ(char_sequence_ratio({}, {}), 1.0);
}

}  // namespace
}  // namespace snipora::cut
