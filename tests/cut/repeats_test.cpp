// Repeated takes: false starts, model drops, the three groupings, scores and repeated keeps.
#include <gtest/gtest.h>

#include "cut/repeats.h"
#include "cut/text.h"
#include "cut_fixtures.h"

namespace snipora::cut {
namespace {

using fixtures::line;
using fixtures::spoken;

// Defaults have dedupe on; the tests that need it off change their own copy.
CutOptions defaults() { return read_cut_options(json::object(), 30.0); }

// Gives each line its position as index. Pairs, model groups and drops refer to lines by this
// value, so it has to be run again after lines are appended.
std::vector<Utterance> numbered(std::vector<Utterance> u) {
  for (std::size_t k = 0; k < u.size(); ++k) u[k].i = k;
  return u;
}

// Builds a candidate pair whose `by` follows from the audio score: above 0 it is "sound",
// otherwise "words". `_s` is the larger of the two scores. The short default gap keeps pairs that
// are not mutual from failing on distance unless a test asks for it.
CandidatePair pair(std::size_t i, std::size_t j, double audio, double text, bool mutual, double gap = 1.0) {
  CandidatePair p;
  p.by = audio > 0 ? "sound" : "words";
  p.i = i;
  p.j = j;
  p.audio = audio;
  p.text = text;
  p.gap = gap;
  p.mutual = mutual;
  p._s = std::max(audio, text);
  return p;
}

// Removal needs both conditions: no take choice and dedupe on. The long line starts 3.0 s after
// the short one ends.
TEST(ShortFalseStarts, RemovedOnlyWithoutTakeChoice) {
  auto u = numbered({line(spoken("so I", 0.0, 0.35)),  // 2 words, 0.75 s
                     line(spoken("so I went to the shop and bought some fresh bread", 3.75))});
  std::vector<std::size_t> old;
  auto o = defaults();
  auto kept = drop_short_false_starts(u, o, false, &old);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].i, 0u);
  // `old` maps new positions to former ones. The surviving line is now index 0 and its entry says
  // it used to be 1.
  EXPECT_EQ(old, (std::vector<std::size_t>{1}));
  EXPECT_EQ(drop_short_false_starts(u, o, true, &old).size(), 2u);
  o.dedupe = false;
  EXPECT_EQ(drop_short_false_starts(u, o, false, &old).size(), 2u);
}

TEST(ShortFalseStarts, TheWindowAndTheLengthRule) {
  struct Case {
    const char* name;
    std::vector<Utterance> u;
    std::size_t remaining;
  } cases[] = {
      {"followed by short lines only",
       numbered({line(spoken("so I", 0.0)), line(spoken("okay then", 2.0)), line(spoken("yes", 4.0)),
                 line(spoken("right", 6.0))}),
       4},
      {"longer line too late", numbered({line(spoken("so I", 0.0)), line(spoken("and then we all went home", 9.0))}),
       2},
      {"line too long to be a false start",
       numbered({line(spoken("so I went", 0.0, 0.6)), line(spoken("so I went to the shop today", 3.0))}),
       2},
      {"a greeting before an unrelated line is a line",
       numbered({line(spoken("hello everyone", 0.0)), line(spoken("today we are testing a new camera", 1.5))}), 2},
      {"a cut-off word that the next line says whole",
       numbered({line(spoken("the bat", 0.0)), line(spoken("the battery lasts about six hours", 1.2))}), 1},
      {"a 3-word line needs more than 3 words after it",
       numbered({line(spoken("so I went", 0.0)), line(spoken("so I went", 2.0)), line(spoken("so I went home", 4.0))}),
       1},
  };
  for (auto& c : cases) {
    std::vector<std::size_t> old;
    EXPECT_EQ(drop_short_false_starts(c.u, defaults(), false, &old).size(), c.remaining) << c.name;
  }
}

TEST(TakeDrops, RulesInOrder) {
  auto u = numbered({line(spoken("[not-read]", 0.0)), line(spoken("false start", 2.0)),
                     line(spoken("one two three four five six seven eight nine ten eleven twelve", 4.0)),
                     line(spoken("short one", 9.0)), line(spoken("so", 11.0))});
  TakeChoiceAnswer tc;
  tc.drop = {{0, std::nullopt, "noise"}, {2, std::nullopt, "self-talk"}, {1, 4, "restart"}, {3, std::nullopt, "x"},
             {99, std::nullopt, "out of range"}};
  auto d = apply_take_drops(tc, u);
  ASSERT_EQ(d.kept_unsupported.size(), 2u);
  // An unreadable line gets the fixed reason, not the model's "noise"; the long line below keeps
  // the reason the model gave.
  EXPECT_EQ(d.kept_unsupported[0], (std::pair<std::size_t, std::string>{0, "could not be transcribed - kept so it is not lost"}));
  EXPECT_EQ(d.kept_unsupported[1], (std::pair<std::size_t, std::string>{2, "self-talk"}));
  ASSERT_EQ(d.dropped.size(), 2u);
  EXPECT_EQ(d.dropped[0].i, 1u);
  EXPECT_EQ(d.dropped[0].superseded_by, 4u);
  EXPECT_EQ(d.dropped[1].i, 3u);
  // The set holds the same indexes as the list; grouping takes such a set to leave these lines
  // out.
  EXPECT_EQ(d.dropped_ids, (std::set<std::size_t>{1, 3}));
}

// All lines get the same text, each lasting 1.35 s by default. Once pairs or a take choice are
// given, equal text alone does not join lines, so the groups in those tests come from the pairs
// and the model.
std::vector<Utterance> lines_at(std::initializer_list<double> starts, const char* text = "a line said here") {
  std::vector<Utterance> u;
  for (double s : starts) u.push_back(line(spoken(text, s)));
  return numbered(u);
}

TEST(GroupBySignals, PairsJoinLines) {
  auto u = numbered({line(spoken("we ship on friday", 0.0)), line(spoken("we ship on friday", 3.0)),
                     line(spoken("something else entirely", 6.0))});
  struct Case {
    const char* name;
    std::vector<CandidatePair> pairs;
    std::size_t groups;
  } cases[] = {
      {"mutual sound pair", {pair(0, 1, 0.9, 0.0, true)}, 2},
      {"not mutual, gap 31 s", {pair(0, 1, 0.0, 0.85, false, 31.0)}, 3},
      {"not mutual, close and strong", {pair(0, 1, 0.0, 0.85, false, 3.0)}, 2},
      {"below both thresholds", {pair(0, 1, 0.5, 0.4, true)}, 3},
      {"names a line that is not there", {pair(0, 7, 0.9, 0.9, true)}, 3},
  };
  for (const auto& c : cases) {
    auto g = group_repeats(u, c.pairs, std::nullopt, {}, defaults());
    EXPECT_EQ(g.chooser, "signals") << c.name;
    EXPECT_EQ(g.groups.size(), c.groups) << c.name;
    EXPECT_EQ(g.rescued_count, 0u);
  }
}

TEST(GroupBySignals, ChainStopsAtTheRepeatWindow) {
  auto u = lines_at({0.0, 70.0, 140.0});
  auto g = group_repeats(u, {pair(0, 1, 0.9, 0, true), pair(1, 2, 0.85, 0, true)}, std::nullopt, {}, defaults());
  ASSERT_EQ(g.groups.size(), 2u);
  EXPECT_EQ(g.groups[0], (std::vector<std::size_t>{0, 1}));
  EXPECT_EQ(g.groups[1], (std::vector<std::size_t>{2}));
}

TEST(GroupBySimilarity, TextAloneJoinsNearbyLines) {
  auto u = numbered({line(spoken("we ship on friday", 0.0)), line(spoken("totally different words here", 3.0)),
                     line(spoken("we ship on friday then", 6.0)), line(spoken("we ship on friday", 200.0)),
                     line(spoken("so I", 205.0)), line(spoken("so I went home early", 207.0))});
  auto g = group_repeats(u, {}, std::nullopt, {}, defaults());
  EXPECT_EQ(g.chooser, "similarity");
  ASSERT_EQ(g.groups.size(), 4u);
  EXPECT_EQ(g.groups[0], (std::vector<std::size_t>{0, 2}));  // alike, one line between
  EXPECT_EQ(g.groups[1], (std::vector<std::size_t>{1}));
  EXPECT_EQ(g.groups[2], (std::vector<std::size_t>{3}));     // more than 150 s after line 2
  EXPECT_EQ(g.groups[3], (std::vector<std::size_t>{4, 5}));  // a restart of the next line
}

TEST(GroupByModel, StrongPairsRescueAndWiden) {
  auto u = lines_at({0, 3, 6, 9, 12, 15, 18, 21, 24, 27});
  TakeChoiceAnswer tc;
  tc.groups = {{{3, 7}, 7, "the plan", "clearest"}, {{1, 2}, 2, "intro", "fluent"}};
  auto g = group_repeats(u, {pair(7, 8, 0.7, 0.6, true), pair(2, 3, 0.9, 0.9, true)}, tc, {}, defaults());
  EXPECT_EQ(g.chooser, "llm");
  EXPECT_EQ(g.rescued_count, 1u);
  // {3,7} + 8 rescued; {1,2} and {3,7,8} are both repeat groups: not merged.
  std::vector<std::vector<std::size_t>> expected = {{0}, {1, 2}, {3, 7, 8}, {4}, {5}, {6}, {9}};
  // Lines the model did not mention become groups of their own, so none is lost. Groups are
  // ordered by their first line, not by the model's order: {1,2} comes before {3,7,8} although it
  // was given second.
  EXPECT_EQ(g.groups, expected);
  EXPECT_TRUE(g.rescued[2]);
  EXPECT_FALSE(g.rescued[1]);
  // Label, reason, rescued flag and model keep are parallel lists that share the group's position,
  // so they must be reordered together with the groups.
  EXPECT_EQ(g.label[2], "the plan");
  EXPECT_EQ(g.reason[2], "clearest");
  // The model's keep is a line index, not a position inside the group, and it stays empty for
  // groups the model did not name.
  EXPECT_EQ(g.model_keep[2], 7u);
  EXPECT_EQ(g.model_keep[1], 2u);
  EXPECT_FALSE(g.model_keep[0]);
}

TEST(GroupByModel, DroppedLinesAreInNoGroup) {
  auto u = lines_at({0, 3, 6});
  TakeChoiceAnswer tc;
  auto g = group_repeats(u, {pair(0, 1, 0.9, 0.9, true)}, tc, {1}, defaults());
  EXPECT_EQ(g.groups, (std::vector<std::vector<std::size_t>>{{0}, {2}}));
}

TEST(ScoreTakes, PartsAndStrategies) {
  // 5 words ending in "?", followed by a 1.2 s pause: completeness 1.0; by 0.3 s: 0.75.
  auto far = numbered({line(spoken("can we ship it today?", 0.0)), line(spoken("yes", 3.0))});
  auto takes = score_takes({0}, far, {}, "balanced");
  ASSERT_EQ(takes.size(), 1u);
  EXPECT_EQ(takes[0].completeness, 1.0);
  auto near = numbered({line(spoken("can we ship it today?", 0.0)), line(spoken("yes", 2.0))});
  EXPECT_EQ(score_takes({0}, near, {}, "balanced")[0].completeness, 0.75);

  auto three = lines_at({0, 3, 6});
  // The last of three takes with equal text wins under each strategy name, including one that does
  // not exist.
  for (const char* strategy : {"last", "balanced", "confidence", "whatever"}) {
    auto t = score_takes({0, 1, 2}, three, {{1, "a gloss"}}, strategy);
    ASSERT_EQ(t.size(), 3u);
    // Recency is the take's place in its group divided by the group's size, here 1 / 3, rounded to
    // 3 decimals for display.
    EXPECT_EQ(t[0].recency, 0.333);
    EXPECT_EQ(t[2].recency, 1.0);
    EXPECT_EQ(t[1].gloss, "a gloss");
    EXPECT_FALSE(t[0].gloss);
    std::set<std::size_t> kept;
    auto g = choose_kept_take(t, defaults(), std::nullopt, kept);
    EXPECT_EQ(g.kept, 2u) << strategy;
    EXPECT_TRUE(g.repeat);
  }
  // An unknown strategy name has to score exactly like "balanced".
  auto balanced = score_takes({0, 1, 2}, three, {}, "balanced");
  auto other = score_takes({0, 1, 2}, three, {}, "whatever");
  for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(balanced[k].score, other[k].score);
  // Weighted sum of the unrounded parts, rounded to 4 decimals.
  const auto& t0 = balanced[0];
  // The terms are recency, completeness, confidence, fluency and length (4 words out of 12). They
  // add up to 0.553. Using the displayed 0.333 in place of 1/3 would give 0.55287 and so 0.5529,
  // which is why the score must be summed before the parts are rounded.
  double expect = 0.32 * (1.0 / 3.0) + 0.30 * 0.45 + 0.22 * 0.9 + 0.09 * 1.0 + 0.07 * (4.0 / 12.0);
  EXPECT_EQ(t0.score, round_decimals(expect, 4));
  EXPECT_EQ(t0.length, 0.333);
}

// Scores are set by hand so that the earlier take leads, which separates winning by score from
// winning by being later. Each block starts with an empty `kept`, because the function adds to the
// caller's set.
TEST(ChooseKeptTake, Rules) {
  auto u = lines_at({0, 3});
  auto takes = score_takes({0, 1}, u, {}, "balanced");
  takes[0].score = 0.9;
  takes[1].score = 0.8;
  auto o = defaults();
  {
    std::set<std::size_t> kept;
    EXPECT_EQ(choose_kept_take(takes, o, std::nullopt, kept).kept, 0u);  // higher score
    EXPECT_EQ(kept, (std::set<std::size_t>{0}));
  }
  {
    std::set<std::size_t> kept;
    // The model's choice beats the higher score of take 0.
    EXPECT_EQ(choose_kept_take(takes, o, 1, kept).kept, 1u);  // the model's keep
  }
  {
    std::set<std::size_t> kept;
    auto t = takes;
    // The NaN sits on the first take on purpose: comparisons with NaN are false, so a search that
    // simply started with that take as its best would never move on.
    t[0].score = NAN;  // a score that is not a number never wins
    EXPECT_EQ(choose_kept_take(t, o, std::nullopt, kept).kept, 1u);
  }
  {
    std::set<std::size_t> kept;
    auto t = takes;
    t[0].score = t[1].score;
    EXPECT_EQ(choose_kept_take(t, o, std::nullopt, kept).kept, 1u);  // tie: the later take
  }
  {
    std::set<std::size_t> kept;
    o.dedupe = false;
    // With dedupe off no winner is named, yet the group is still marked as a repeat and both lines
    // go into the kept set.
    auto g = choose_kept_take(takes, o, std::nullopt, kept);
    EXPECT_FALSE(g.kept);
    EXPECT_TRUE(g.repeat);
    EXPECT_EQ(kept, (std::set<std::size_t>{0, 1}));
  }
  {
    std::set<std::size_t> kept;
    // Fresh defaults are needed since `o` now has dedupe off. A group of one has no winner and is
    // no repeat, but its line must still enter the kept set or it would vanish from the cut.
    auto g = choose_kept_take({takes[0]}, defaults(), std::nullopt, kept);
    EXPECT_FALSE(g.kept);
    EXPECT_FALSE(g.repeat);
    EXPECT_EQ(kept, (std::set<std::size_t>{0}));
  }
}

// Blanks are left out before measuring, so "abababab" and "abab abab" score the same. Very short
// texts score 0, as does text in which nothing recurs.
TEST(SelfRepetition, Scores) {
  EXPECT_EQ(self_repetition_score("ab cd"), 0.0);  // 4 characters without blanks
  EXPECT_DOUBLE_EQ(self_repetition_score("abababab"), 0.6);
  EXPECT_DOUBLE_EQ(self_repetition_score("abab abab"), 0.6);
  EXPECT_EQ(self_repetition_score("abcdefgh"), 0.0);
}

// Builds a keep from the fields these tests compare by. `split` marks a piece that is not compared
// with others.
KeepSpan keep(const std::string& text, double start, double end, std::size_t utt, bool split = false) {
  KeepSpan k;
  k.text = text;
  k.start = start;
  k.end = end;
  k.utt = utt;
  k.split = split;
  return k;
}

// A null check means the built-in rule decides. The function edits `keeps` in place and returns
// what it took out; the survivor moves to position 0 but still has line index 1.
TEST(RepeatedKeeps, LongerKeepWins) {
  std::vector<KeepSpan> keeps = {keep("we ship on friday", 0, 2, 0), keep("we ship on friday then", 3, 5, 1)};
  auto removed = remove_repeated_keeps(keeps, nullptr);
  ASSERT_EQ(removed.size(), 1u);
  EXPECT_EQ(removed[0].utt, 0u);
  EXPECT_EQ(removed[0].why, "the same line is said again");
  EXPECT_EQ(removed[0].text, "we ship on friday");
  ASSERT_EQ(keeps.size(), 1u);
  EXPECT_EQ(keeps[0].utt, 1u);
}

// The rule's tests apply in this order. In the first case the keep that goes is the longer one (19
// characters against 17), so self-repetition is weighed before length. In the last case nothing
// separates the two and the earlier keep stays.
TEST(RepeatedKeeps, SelfRepetitionThenLengthThenLater) {
  struct Case {
    const char* name;
    const char* a;
    const char* b;
    std::size_t removed_utt;
  } cases[] = {
      {"more self-repetition goes", "so so so we ship it", "so we ship it now", 0},
      {"equal repetition: fewer characters go", "we ship it friday", "we ship it fridays", 0},
      {"all equal: the later goes", "we ship it friday", "we ship it friday", 1},
  };
  for (const auto& c : cases) {
    // Checks the premise: the two texts must be alike enough to be compared, or the case would say
    // nothing about which one goes.
    ASSERT_GE(text_similarity(c.a, c.b), 0.62) << c.name;
    std::vector<KeepSpan> keeps = {keep(c.a, 0, 2, 0), keep(c.b, 3, 5, 1)};
    auto removed = remove_repeated_keeps(keeps, nullptr);
    ASSERT_EQ(removed.size(), 1u) << c.name;
    EXPECT_EQ(removed[0].utt, c.removed_utt) << c.name;
  }
}

// A short line said again inside a much longer one has low similarity, because the extra words
// count against it, but high containment. The two assertions pin that situation, so the removal
// can only come from containment.
TEST(RepeatedKeeps, ContainmentCandidate) {
  std::string shorter = "please remember the budget meeting";  // 34 characters
  std::string longer = "okay so please remember the budget meeting that we moved to monday";
  double s = text_similarity(shorter, longer), c = text_containment(shorter, longer);
  ASSERT_LT(s, 0.62);
  ASSERT_GE(c, 0.75);
  std::vector<KeepSpan> keeps = {keep(shorter, 0, 2, 0), keep(longer, 3, 8, 1)};
  auto removed = remove_repeated_keeps(keeps, nullptr);
  ASSERT_EQ(removed.size(), 1u);
  EXPECT_EQ(removed[0].utt, 0u);
  EXPECT_EQ(removed[0].contain, round_decimals(c, 3));
  EXPECT_EQ(removed[0].sim, round_decimals(s, 3));
}

// Each case holds two equal texts, which would normally cost the later keep. In the first, the gap
// runs from the end of one to the start of the next: 202.5 - 2 = 200.5 s, just past the limit.
TEST(RepeatedKeeps, NotCompared) {
  struct Case {
    const char* name;
    std::vector<KeepSpan> keeps;
  } cases[] = {
      {"more than 200 s apart", {keep("we ship on friday", 0, 2, 0), keep("we ship on friday", 202.5, 204, 1)}},
      {"a split piece", {keep("we ship on friday", 0, 2, 0), keep("we ship on friday", 3, 5, 0, true)}},
      {"an empty text", {keep("", 0, 2, 0), keep("", 3, 5, 1)}},
  };
  for (auto& c : cases) {
    EXPECT_TRUE(remove_repeated_keeps(c.keeps, nullptr).empty()) << c.name;
    EXPECT_EQ(c.keeps.size(), 2u);
  }
}

TEST(RepeatedKeeps, VerdictsReplaceTheRule) {
  std::vector<KeepSpan> keeps = {keep("we ship on friday", 0, 2, 0), keep("we ship on friday then", 3, 5, 1),
                                 keep("the budget is fine", 6, 8, 2), keep("the budget is fine", 9, 11, 3)};
  std::vector<KeepPair> seen;
  PairCheck check = [&](const std::vector<KeepSpan>& k, const std::vector<KeepPair>& pairs) {
    seen = pairs;
    PairVerdicts v;
    v[{0, 1}] = "keep both";
    v[{2, 3}] = "b";
    return v;
  };
  auto removed = remove_repeated_keeps(keeps, &check);
  // Four keeps could form six pairs, but only the two with matching texts are sent. `a` and `b`
  // are positions in the keeps, and the gap is 3 - 2 = 1.0.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].a, 0u);
  EXPECT_EQ(seen[0].b, 1u);
  EXPECT_EQ(seen[0].gap, 1.0);
  ASSERT_EQ(removed.size(), 1u);
  EXPECT_EQ(removed[0].utt, 3u);
  // A removal by verdict carries a different reason from one by the built-in rule, so the plan
  // shows which of them decided.
  EXPECT_EQ(removed[0].why, "another take of this line is kept");
  EXPECT_EQ(keeps.size(), 3u);

  // A check that answers nothing leaves the built-in rule in charge.
  std::vector<KeepSpan> again = {keep("we ship on friday", 0, 2, 0), keep("we ship on friday then", 3, 5, 1)};
  PairCheck silent = [](const std::vector<KeepSpan>&, const std::vector<KeepPair>&) { return PairVerdicts{}; };
  auto r = remove_repeated_keeps(again, &silent);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].why, "the same line is said again");
}

// Sound alone proposes pairs; the words decide whether a line may go as another's take.
TEST(LinesSaidOnce, SoundAlonePairsDoNotDropThem) {
  struct Case {
    const char* name;
    const char* a;
    const char* b;
    double audio;
    bool one_group;
  } cases[] = {
      {"a clean recording's two lines", "even the short pauses between sentences stay put", "and the last line too",
       0.83, false},
      {"a real reader's lines that share a phrase", "he was not an ill disposed young man",
       "unless to be rather cold hearted and rather selfish is to be ill disposed", 0.90, false},
      {"a take the speech service heard differently", "he was not an illness those young man",
       "he was not an ill disposed young man", 0.95, true},
  };
  for (const auto& c : cases) {
    auto u = numbered({line(spoken(c.a, 0.0)), line(spoken(c.b, 6.0))});
    auto p = pair(0, 1, c.audio, text_similarity(c.a, c.b), true);
    auto signals = group_repeats(u, {p}, std::nullopt, {}, defaults());
    EXPECT_EQ(signals.groups.size() == 1, c.one_group) << c.name;
    // Where strong pairs widen the model's groups, the same holds.
    auto filler = lines_at({20, 23});
    u.insert(u.end(), filler.begin(), filler.end());
    // The appended lines were numbered from 0 on their own, so they need new indexes. They become
    // 2 and 3, the group the model names below.
    u = numbered(u);
    TakeChoiceAnswer tc;
    tc.groups = {{{2, 3}, 3, "", ""}};
    auto model = group_repeats(u, {pair(0, 2, c.audio, 0.1, true), p}, tc, {}, defaults());
    EXPECT_EQ(model.groups.size() == 2, c.one_group) << c.name;
    EXPECT_EQ(model.rescued_count, c.one_group ? 1u : 0u) << c.name;
  }
}

TEST(LinesSaidOnce, AGroupKeepsOnlyTheTakesItsKeptTakeCovers) {
  // A line said twice and, later, a different line that sounds like it: the kept take of the
  // group is the later line, which does not say the others' words.
  auto u = numbered({line(spoken("our support team answers within an hour", 0.0)),
                     line(spoken("our support team answers within an hour", 4.0)),
                     line(spoken("every report can be shared with a link", 8.0))});
  auto o = defaults();
  auto parts = split_uncovered({0, 1, 2}, u, o, std::nullopt, {});
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[0].first, (std::vector<std::size_t>{2}));
  EXPECT_EQ(parts[1].first, (std::vector<std::size_t>{0, 1}));
  EXPECT_EQ(parts[1].second, 1u);
  // Takes the model grouped go at its word; one a strong pair added must be covered.
  auto named = split_uncovered({0, 1, 2}, u, o, 1u, {0, 1});
  ASSERT_EQ(named.size(), 2u);
  EXPECT_EQ(named[0].first, (std::vector<std::size_t>{0, 1}));
  EXPECT_EQ(named[0].second, 1u);
  EXPECT_EQ(named[1].first, (std::vector<std::size_t>{2}));
  // A reworded take and a restart are covered; dedupe off leaves the group whole.
  auto reworded = numbered({line(spoken("the main reason is cost", 0.0)),
                            line(spoken("the main reason people switch is the cost", 3.0))});
  EXPECT_EQ(split_uncovered({0, 1}, reworded, o, std::nullopt, {}).size(), 1u);
  // The first argument is the take that stays, the second the one that would go. Swapping them can
  // change the answer.
  EXPECT_TRUE(take_covers(reworded[1], reworded[0], o));
  EXPECT_FALSE(take_covers(reworded[0], line(spoken("hold it firmly", 9.0)), o));
  // Covering asks whether the other line's words survive in the kept one. "the bat" is covered
  // because "battery" completes the cut-off word. In the last case the kept line is contained in
  // the other, but dropping the other would lose its first half, so the answer is no.
  struct Cover {
    const char* kept;
    const char* other;
    bool covers;
  } covers[] = {
      {"that is why we built an account without any fees at all", "so we built an account with no fees", true},
      {"the battery lasts about six hours", "the bat", true},
      {"like a frozen brick of sauce", "a frozen brick of soup looks exactly", false},
      {"the trick is to cook from the cheap end of the market first",
       "we spend roughly the same every month even when prices climb the trick is to cook from the cheap end of the "
       "market first",
       false},
  };
  for (const auto& c : covers)
    EXPECT_EQ(take_covers(line(spoken(c.kept, 0.0)), line(spoken(c.other, 9.0)), o), c.covers) << c.other;
  // Done last because `o` is shared by the checks above, which need dedupe on.
  o.dedupe = false;
  EXPECT_EQ(split_uncovered({0, 1, 2}, u, o, std::nullopt, {}).size(), 1u);
}

}  // namespace
}  // namespace snipora::cut
