// Fillers, squeezed pauses, and the edges of a line on the speech.
#include <gtest/gtest.h>

#include "cut/plan.h"
#include "cut/stutter.h"
#include "cut_fixtures.h"

namespace snipora::cut {
namespace {

using fixtures::line;
using fixtures::levels_for;
using fixtures::W;
using fixtures::words;

CutOptions defaults() { return read_cut_options(json::object(), 30.0); }

TEST(FillerWords, SetAndMatching) {
  auto set = filler_word_set({"like", "you know", ""});
  EXPECT_EQ(set.size(), 19u);
  EXPECT_TRUE(set.count("um"));
  EXPECT_TRUE(set.count("mhm"));
  EXPECT_TRUE(set.count("you know"));
  EXPECT_TRUE(all_fillers(words({{"Um,", 0, 1}, {"uh", 1, 2}}), {}));
  EXPECT_FALSE(all_fillers(words({{"Um,", 0, 1}, {"so", 1, 2}}), {}));
  EXPECT_FALSE(all_fillers({}, {}));
}

TEST(FillerCuts, LoneFillerBetweenSilences) {
  // Speech ends at 9.20, the um is alone in 10.00..10.30, speech starts again at 11.00.
  auto lv = levels_for({{8.0, 9.2}, {10.0, 10.3}, {11.0, 12.0}}, 13.0);
  auto w = words({{"so", 8.0, 9.2}, {"Um,", 10.0, 10.3}, {"okay", 11.0, 12.0}});
  auto items = filler_cuts(w, lv, {}, 0.12);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].text, "um");
  EXPECT_EQ(items[0].kind, "filler");
  EXPECT_EQ(items[0].start, 9.9);
  EXPECT_EQ(items[0].end, 10.4);
  // squeezeTo 0: nothing of the silence is kept next to the speech, still at most 0.1 s out.
  auto wide = filler_cuts(w, lv, {}, 0.0);
  EXPECT_EQ(wide[0].start, 9.9);
  // Close neighbours: half of squeezeTo stays next to each.
  auto tight_lv = levels_for({{8.0, 9.96}, {10.0, 10.3}, {10.34, 12.0}}, 13.0);
  auto tight = filler_cuts(w, tight_lv, {}, 0.12);
  ASSERT_EQ(tight.size(), 1u);
  EXPECT_EQ(tight[0].start, 10.02);
  EXPECT_EQ(tight[0].end, 10.28);
}

TEST(FillerCuts, WhatIsNotCut) {
  auto lv = levels_for({{1.0, 3.0}, {4.0, 4.3}}, 6.0);
  struct Case {
    const char* name;
    std::vector<TranscriptWord> w;
    std::vector<std::string> extra;
    std::size_t items;
  } cases[] = {
      {"inside running speech", words({{"um", 1.5, 1.8}}), {}, 0},
      {"not a filler", words({{"ship", 4.0, 4.3}}), {}, 0},
      {"a filler alone", words({{"Um,", 4.0, 4.3}}), {}, 1},
      {"extra word", words({{"Like", 4.0, 4.3}}), {"like", "you know"}, 1},
      {"two-word extra never matches one word", words({{"you", 4.0, 4.15}, {"know", 4.15, 4.3}}), {"you know"}, 0},
      {"midpoint in silence", words({{"um", 3.2, 3.5}}), {}, 0},
      {"before every span", words({{"um", 0.1, 0.4}}), {}, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(filler_cuts(c.w, lv, c.extra, 0.12).size(), c.items) << c.name;
}

TEST(SqueezePauses, LongPauseKeepsSqueezeTo) {
  auto o = defaults();
  auto lv = levels_for({{1.0, 2.0}, {3.0, 4.0}}, 5.0);
  auto items = squeeze_pauses(1.0, 4.0, lv, o, trim_shape(o));
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].kind, "pause");
  EXPECT_EQ(items[0].start, 2.085);  // 0.12 x 0.12 / 0.17 after the speech before it
  EXPECT_EQ(items[0].end, 2.965);    // the rest before the speech after it
  EXPECT_EQ(items[0].was, 1.0);
  // A pause of exactly squeezeOver is left alone; a range with no span after it is one pause.
  SpeechLevels exact;
  exact.spans = {{0.3, 1.0}};
  exact.starts = {0.3};
  exact.ends = {1.0};
  EXPECT_TRUE(squeeze_pauses(0.0, 1.0, exact, o, trim_shape(o)).empty());
  exact.spans = {{0.31, 1.0}};
  exact.starts = {0.31};
  EXPECT_EQ(squeeze_pauses(0.0, 1.0, exact, o, trim_shape(o)).size(), 1u);
  auto tail = squeeze_pauses(4.5, 5.5, lv, o, trim_shape(o));
  ASSERT_EQ(tail.size(), 1u);
  EXPECT_EQ(tail[0].was, 1.0);
}

TEST(LineCuts, NoLevelsPadsTheLine) {
  auto u = line(fixtures::spoken("we should we should go", 0.1));
  auto lc = line_cuts(u, defaults(), nullptr);
  ASSERT_EQ(lc.items.size(), 1u);  // the stutter; fillers need levels
  EXPECT_TRUE(lc.pauses.empty());
  EXPECT_FALSE(lc.all_fillers);
  ASSERT_EQ(lc.keep.size(), 1u);   // the piece before the stutter is under 0.25 s
  EXPECT_EQ(lc.keep[0].first, lc.items[0].end);
  EXPECT_EQ(lc.keep[0].second, round_decimals(u.end + 0.2, 3));
  auto o = defaults();
  o.optStutter = false;
  auto plain = line_cuts(u, o, nullptr);
  ASSERT_EQ(plain.keep.size(), 1u);
  EXPECT_EQ(plain.keep[0].first, round_decimals(0.1 - 0.15, 3));  // not clamped at 0 here
}

TEST(LineCuts, EdgesOnTheSpeech) {
  // Speech 0.96..2.0 after earlier speech ending at 0.9; the next speech starts at 2.1; the
  // gaps murmur, so only the spans limit the edges.
  auto lv = levels_for({{0.6, 0.9}, {0.96, 2.0}, {2.1, 2.3}}, 4.0, -60.0, {{0.9, 0.96}, {2.0, 2.1}});
  auto u = line(words({{"alpha", 1.0, 1.5}, {"beta", 1.55, 1.95}}));
  auto lc = line_cuts(u, defaults(), &lv);
  ASSERT_EQ(lc.keep.size(), 1u);
  // The lead-in stops at the end of the earlier speech, the tail-out at the next speech.
  EXPECT_EQ(lc.keep[0].first, 0.9);
  EXPECT_EQ(lc.keep[0].second, 2.1);

  // Plenty of silence around: lead-in of at most 2 x leadIn, tail-out of at most tailOut.
  auto open = levels_for({{1.0, 2.0}}, 4.0, -60.0, {{0.62, 1.0}, {2.0, 2.3}});
  auto lc2 = line_cuts(u, defaults(), &open);
  EXPECT_EQ(lc2.keep[0].first, 0.9);
  EXPECT_EQ(lc2.keep[0].second, 2.12);
  // Quiet frames stop the edges right at the speech.
  auto quiet = levels_for({{1.0, 2.0}}, 4.0);
  auto lc3 = line_cuts(u, defaults(), &quiet);
  EXPECT_EQ(lc3.keep[0].first, 0.98);
  EXPECT_EQ(lc3.keep[0].second, 2.0);
  // Never below 0.
  auto early = levels_for({{0.0, 1.0}}, 3.0);
  auto lc4 = line_cuts(line(words({{"alpha", 0.0, 0.5}, {"beta", 0.55, 1.0}})), defaults(), &early);
  EXPECT_EQ(lc4.keep[0].first, 0.0);
}

TEST(LineCuts, SnappedRangeTooShortFallsBack) {
  // The only speech near the line is 40 ms long: the line keeps its own start and end,
  // unrounded and without squeezing its long silence.
  auto lv = levels_for({{1.0, 1.04}}, 4.0);
  auto u = line(words({{"alpha", 0.5, 0.9}, {"beta", 0.95, 1.3}}));
  auto lc = line_cuts(u, defaults(), &lv);
  ASSERT_EQ(lc.keep.size(), 1u);
  EXPECT_EQ(lc.keep[0].first, 0.5);
  EXPECT_EQ(lc.keep[0].second, 1.3);
  EXPECT_TRUE(lc.pauses.empty());
}

TEST(LineCuts, PausesAndTinyPieces) {
  // Words claim 1.0..4.0 but the speech pauses for 1 s: squeezed to 0.12 s.
  auto lv = levels_for({{1.0, 2.0}, {3.0, 4.0}}, 5.0);
  auto u = line(words({{"alpha", 1.0, 2.0}, {"beta", 2.0, 3.0}, {"gamma", 3.0, 4.0}}));
  auto lc = line_cuts(u, defaults(), &lv);
  ASSERT_EQ(lc.pauses.size(), 1u);
  EXPECT_EQ(lc.pauses[0].start, 2.085);
  EXPECT_EQ(lc.pauses[0].end, 2.965);
  ASSERT_EQ(lc.keep.size(), 2u);
  EXPECT_EQ(lc.keep[0].second, 2.085);
  EXPECT_EQ(lc.keep[1].first, 2.965);

  // Pieces under 0.25 s between the cuts: one stretch over the whole trimmed range.
  auto lv2 = levels_for({{1.0, 1.1}, {1.5, 1.6}, {2.0, 2.1}}, 3.0);
  auto u2 = line(words({{"a", 1.0, 1.1}, {"b", 1.5, 1.6}, {"c", 2.0, 2.1}}));
  auto lc2 = line_cuts(u2, defaults(), &lv2);
  EXPECT_EQ(lc2.pauses.size(), 2u);
  ASSERT_EQ(lc2.keep.size(), 1u);
  EXPECT_EQ(lc2.keep[0].first, 0.98);
  EXPECT_EQ(lc2.keep[0].second, 2.1);
}

TEST(LineCuts, OnlyFillers) {
  auto lv = levels_for({{1.0, 1.3}, {2.5, 2.8}}, 4.0);
  auto u = line(words({{"um", 1.0, 1.3}, {"uh", 2.5, 2.8}}));
  auto lc = line_cuts(u, defaults(), &lv);
  EXPECT_TRUE(lc.all_fillers);
  EXPECT_TRUE(lc.keep.empty());
  EXPECT_EQ(lc.items.size(), 2u);
  EXPECT_EQ(lc.pauses.size(), 1u);  // found, but the plan does not report it

  PlanInputs in;
  in.language = "en";
  in.utterances = {u};
  in.source_duration = 4.0;
  in.levels = &lv;
  auto cut = plan_cut(in, defaults());
  ASSERT_TRUE(cut.ok());
  EXPECT_EQ((*cut)["keeps"].size(), 0u);
  EXPECT_EQ((*cut)["fillers"].size(), 2u);
  EXPECT_EQ((*cut)["fillers"][0].dump(), R"({"end":1.4,"kind":"filler","start":0.9,"text":"um","utt":0})");
  EXPECT_EQ((*cut)["pauses"].size(), 0u);
  EXPECT_EQ((*cut)["pause_seconds"], 0.0);
}

TEST(LineCuts, FillerCutInsideALineSplitsItsKeep) {
  // A 60 ms "um" with speech 80 ms either side: a 0.1 s cut. The second keep is never merged
  // back into the first, though the gap is under the merge gap.
  auto lv = levels_for({{1.0, 1.92}, {2.0, 2.06}, {2.14, 3.0}}, 4.0);
  auto u = line(words({{"alpha", 1.0, 1.9}, {"um", 2.0, 2.06}, {"beta", 2.14, 3.0}}));
  auto lc = line_cuts(u, defaults(), &lv);
  ASSERT_EQ(lc.items.size(), 1u);
  EXPECT_EQ(lc.items[0].start, 1.98);
  EXPECT_EQ(lc.items[0].end, 2.08);
  ASSERT_EQ(lc.keep.size(), 2u);

  PlanInputs in;
  in.language = "en";
  in.utterances = {u};
  in.source_duration = 4.0;
  in.levels = &lv;
  auto cut = plan_cut(in, defaults());
  ASSERT_TRUE(cut.ok());
  const json& keeps = (*cut)["keeps"];
  ASSERT_EQ(keeps.size(), 2u);
  EXPECT_EQ(keeps[0]["split"], false);
  EXPECT_EQ(keeps[1]["split"], true);
  EXPECT_EQ(keeps[0]["text"], "alpha");
  EXPECT_EQ(keeps[1]["text"], "beta");
  EXPECT_EQ((*cut)["fillers"].size(), 1u);
}

TEST(LineCuts, StretchWithoutWordsCarriesTheWholeText) {
  // The first word runs into the squeezed pause, so no word's midpoint lies in the first stretch.
  auto lv = levels_for({{1.0, 1.5}, {2.5, 3.0}}, 4.0);
  auto u = line(words({{"alpha", 1.0, 2.4}, {"beta", 2.4, 3.0}}));
  PlanInputs in;
  in.language = "en";
  in.utterances = {u};
  in.source_duration = 4.0;
  in.levels = &lv;
  auto cut = plan_cut(in, defaults());
  ASSERT_TRUE(cut.ok());
  const json& keeps = (*cut)["keeps"];
  ASSERT_EQ(keeps.size(), 2u);
  EXPECT_EQ(keeps[0]["text"], "alpha beta");
  EXPECT_EQ(keeps[1]["text"], "beta");
  EXPECT_EQ((*cut)["pauses"].size(), 1u);
  EXPECT_EQ((*cut)["pauses"][0]["was"], 1.0);
}

TEST(LineCuts, EmptyOrShortSoundNeverIndexesOutOfRange) {
  // Words from a given transcript, far beyond the little sound there is.
  auto u = line(words({{"I", 5.0, 5.2}, {"I", 5.3, 5.5}, {"I", 5.6, 5.8}, {"um", 6.0, 6.3}, {"think", 6.4, 7.0}}));
  for (double duration : {0.02, 0.04, 0.1}) {
    auto lv = levels_for({{0.0, duration}}, duration);
    auto lc = line_cuts(u, defaults(), &lv);
    EXPECT_FALSE(lc.keep.empty());
  }
  SpeechLevels spans_only;
  spans_only.spans = {{5.0, 7.0}};
  spans_only.starts = {5.0};
  spans_only.ends = {7.0};
  spans_only.duration = 0;
  auto lc = line_cuts(u, defaults(), &spans_only);
  EXPECT_FALSE(lc.keep.empty());
  PlanInputs in;
  in.language = "en";
  in.utterances = {u};
  in.source_duration = 0.0;
  in.levels = &spans_only;
  EXPECT_TRUE(plan_cut(in, defaults()).ok());
}

}  // namespace
}  // namespace snipora::cut
