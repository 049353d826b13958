// The cut plan frame and its `cut` object.
#include <gtest/gtest.h>

#include "cut/plan.h"
#include "cut_fixtures.h"

namespace snipora::cut {
namespace {

using fixtures::line;
using fixtures::spoken;
using fixtures::W;
using fixtures::words;

// Options read from an empty object, so every setting takes its default, at 30 frames per second.
// Each call builds a new value, so a test may switch a field off without touching the others.
CutOptions defaults() { return read_cut_options(json::object(), 30.0); }

// Sets each line's `i` to its position. Drops, glosses, pairs and groups in these tests name lines
// by that index, so it has to match the vector before planning.
std::vector<Utterance> numbered(std::vector<Utterance> u) {
  for (std::size_t k = 0; k < u.size(); ++k) u[k].i = k;
  return u;
}

// Leaves levels, pairs, splits and the take choice unset. A test that wants one of them sets it on
// the result, and that alone changes which path the plan takes.
PlanInputs inputs(std::vector<Utterance> u, double duration) {
  PlanInputs in;
  in.language = "en";
  in.utterances = numbered(std::move(u));
  in.source_duration = duration;
  return in;
}

// Uses EXPECT because gtest's ASSERT macros only work in functions returning void. On an error it
// records the failure with the message and returns a null json, so the calling test still runs on.
json plan(const PlanInputs& in, const CutOptions& o = defaults()) {
  auto r = plan_cut(in, o);
  EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error());
  return r.ok() ? *r : json();
}

// No lines at all is an error. That differs from a plan whose lines were all dropped, which
// succeeds with zero keeps.
TEST(PlanCut, NoSpeech) {
  auto r = plan_cut(inputs({}, 10), defaults());
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "No speech was found in this clip.");
}

// Compares the whole serialized plan, so a new key, a changed rounding or a renamed field fails
// here. The words span 1.15 to 1.8; padding of 0.15 s before and 0.2 s after gives the keep 1.0 to
// 2.0, which is frames 30 to 60. The rate is 2 words / 0.65 s = 3.08, and removed is 3.0 - 1.0 =
// 2.0.
TEST(PlanCut, GoldenOneLineWithoutLevels) {
  auto in = inputs({line(words({{"Hello", 1.15, 1.5}, {"world.", 1.55, 1.8}}))}, 3.0);
  const char* expected =
      R"({"adjacent_repeats":[],"candidates":[],"chooser":"similarity","clips":1,"cut_duration":1.0,)"
      R"("dead_air":{"clips":1,"head":0.0,"over":0,"tail":0.0,"worst":0.0,"worstAt":0.0},"dropped":[],)"
      R"("fillers":[],"fps":30.0,"groups":[{"kept":null,"label":"","reason":"","repeat":false,"rescued":false,)"
      R"("takes":[{"conf":0.9,"dur":0.65,"end":1.8,"hesitation":0.0,"i":0,"minconf":0.9,"nwords":2,"rate":3.08,)"
      R"("score":0.8597,"start":1.15,"text":"Hello world.","tight":[[1.0,2.0]],"why":{"completeness":0.8,)"
      R"("confidence":0.9,"fluency":1.0,"length":0.167,"recency":1.0}}]}],"heard":false,"keeps":[{"conf":0.9,)"
      R"("end":2.0,"endFrame":60,"endTicks":"508032000000","split":false,"start":1.0,"startFrame":30,)"
      R"("startTicks":"254016000000","text":"Hello world.","utt":0}],"keptUnsupported":[],"language":"en",)"
      R"("pause_seconds":0.0,"pauses":[],"removed":2.0,"repeats_removed":[],"rescued":0,"source_duration":3.0,)"
      R"("splits":[],"stutters":[],"threshold_db":null,"trimmed":false})";
  EXPECT_EQ(plan(in).dump(), expected);
}

// The two lines share no wording and the pair's scores are low, so both lines stay and only the
// copying of the inputs into the plan is under test.
TEST(PlanCut, InputsAreWrittenBack) {
  auto in = inputs({line(spoken("we ship on friday for sure", 1.0)), line(spoken("totally other words said later", 5.0))},
                   10.0);
  // Filled by position: kind, before, after, at, gap, score. The json lists the same values with
  // its keys sorted, so the order there differs.
  in.splits = {{"top", "a b", "a b c", 1.5, 0.1, 1.0}};
  CandidatePair p;
  p.by = "words";
  p.i = 0;
  p.j = 1;
  p.text = 0.2;
  p.gap = 1.9;
  p.ratio = 0.83;
  p._s = 0.2012;
  in.pairs = {p};
  in.heard = true;
  auto cut = plan(in);
  EXPECT_EQ(cut["splits"].dump(), R"([{"after":"a b c","at":1.5,"before":"a b","gap":0.1,"kind":"top","score":1.0}])");
  EXPECT_EQ(cut["candidates"].dump(),
            R"([{"_s":0.2012,"audio":0.0,"by":"words","gap":1.9,"i":0,"j":1,"mutual":false,"ratio":0.83,"text":0.2}])");
  EXPECT_EQ(cut["heard"], true);
  // Having candidate pairs and no take choice is what selects "signals"; without pairs the chooser
  // would be "similarity".
  EXPECT_EQ(cut["chooser"], "signals");
  EXPECT_EQ(cut["clips"], 2);
}

TEST(PlanCut, KeepsMergeWhenClose) {
  // Padded ranges: line 0 keeps 1.0..2.7, line 1 starts its keep 0.1 or 0.2 s later.
  struct Case {
    double second_start;
    std::size_t keeps;
  } cases[] = {{2.95, 1}, {3.05, 2}};
  for (const auto& c : cases) {
    auto in = inputs({line(spoken("alpha beta gamma delta", 1.15, 0.3, 0.05, 0.9)),
                      line(spoken("one two three four", c.second_start, 0.3, 0.05, 0.7))},
                     10.0);
    auto cut = plan(in);
    ASSERT_EQ(cut["keeps"].size(), c.keeps) << c.second_start;
    if (c.keeps == 1) {
      const auto& k = cut["keeps"][0];
      EXPECT_EQ(k["start"], 1.0);
      EXPECT_EQ(k["text"], "alpha beta gamma delta one two three four");
      // The merged keep reports the lower confidence of its two lines, 0.7 and not 0.9, and the
      // index of the first line.
      EXPECT_EQ(k["conf"], 0.7);
      EXPECT_EQ(k["utt"], 0);
      // The second line lasts 1.35 s and gets 0.2 s of padding: 2.95 + 1.35 + 0.2 = 4.5, which is
      // exactly frame 135.
      EXPECT_EQ(k["end"], round_decimals(c.second_start + 1.35 + 0.2, 4));
    }
  }
}

// Padding would run the first keep from -0.05 to 1.65; it is cut back to the clip, 0.0 to 1.2.
TEST(PlanCut, KeepsAreClampedAndSameFrameKeepsVanish) {
  auto in = inputs({line(spoken("alpha beta gamma delta", 0.1))}, 1.2);
  auto cut = plan(in);
  ASSERT_EQ(cut["keeps"].size(), 1u);
  EXPECT_EQ(cut["keeps"][0]["start"], 0.0);
  EXPECT_EQ(cut["keeps"][0]["end"], 1.2);
  EXPECT_EQ(cut["keeps"][0]["startTicks"], "0");

  // A keep left with less than a frame after clamping: gone from keeps, counted in dead air.
  auto tiny = inputs({line(spoken("alpha beta gamma delta", 1.0))}, 0.86);
  auto c2 = plan(tiny);
  // The padded start is 0.85 and the clip ends at 0.86. At 30 fps these are frames 25.5 and 25.8,
  // both rounding to 26, so no frame is left between them.
  EXPECT_EQ(c2["keeps"].size(), 0u);
  EXPECT_EQ(c2["clips"], 0);
  EXPECT_EQ(c2["dead_air"]["clips"], 1);
  EXPECT_EQ(c2["cut_duration"], 0.0);
  // With no keeps, the removed time is the whole clip.
  EXPECT_EQ(c2["removed"], 0.86);
}

// The spoken line runs 1.16 to 2.51, so padding makes it 1.01 to 2.71 before rounding. Start and
// end go to the nearest frame, and the seconds written out are computed back from that frame: 68 /
// 25 = 2.72. Seconds, frames and ticks therefore describe the same point.
TEST(PlanCut, TheFrameGrid) {
  // At 25 fps a frame is 0.04 s and 10160640000 ticks.
  auto o = read_cut_options(json::object(), 25.0);
  auto in = inputs({line(spoken("alpha beta gamma delta", 1.16))}, 10.0);
  auto cut = plan(in, o);
  EXPECT_EQ(cut["fps"], 25.0);
  const auto& k = cut["keeps"][0];
  // 1.01 -> frame 25.25 -> 25 -> 1.0; 2.71 -> frame 67.75 -> 68 -> 2.72.
  EXPECT_EQ(k["start"], 1.0);
  EXPECT_EQ(k["startFrame"], 25);
  // Ticks are written as strings of digits, so the expected value is converted before comparing.
  EXPECT_EQ(k["startTicks"], std::to_string(25LL * 10160640000LL));
  EXPECT_EQ(k["endTicks"], std::to_string(68LL * 10160640000LL));
  EXPECT_EQ(k["end"], 2.72);
  EXPECT_EQ(k["endFrame"], 68);
  // A frame rate that is not above 0 falls back to 30.
  auto zero = read_cut_options(json::object(), 0.0);
  EXPECT_EQ(plan(in, zero)["fps"], 30.0);
}

// The short line ends at 1.15 and the next starts at 4.15. The removed line appears in no group
// and is reported neither as a stutter nor as a filler.
TEST(PlanCut, ShortFalseStartIsRemovedWithoutAModel) {
  // "so I" (2 words, 0.65 s) and 3 s later a 10-word line: the short line leaves no keep.
  auto u = std::vector<Utterance>{line(spoken("so I", 0.5)),
                                  line(spoken("so I went to the shop and bought some fresh bread", 4.15))};
  auto cut = plan(inputs(u, 10.0));
  ASSERT_EQ(cut["keeps"].size(), 1u);
  EXPECT_EQ(cut["keeps"][0]["text"], "so I went to the shop and bought some fresh bread");
  EXPECT_EQ(cut["keeps"][0]["utt"], 0);  // renumbered
  EXPECT_EQ(cut["groups"].size(), 1u);
  EXPECT_EQ(cut["stutters"].size(), 0u);
  EXPECT_EQ(cut["fillers"].size(), 0u);

  // With a take choice (that groups nothing) both lines stay.
  auto in = inputs(u, 10.0);
  // An empty answer still counts as a take choice. Its presence, not its content, turns off the
  // removal of short false starts and makes the chooser "llm".
  in.take_choice = TakeChoiceAnswer{};
  auto with_model = plan(in);
  EXPECT_EQ(with_model["keeps"].size(), 2u);
  EXPECT_EQ(with_model["chooser"], "llm");
}

// Runs the same two lines through both stages that can remove a repeat: first the choice of a take
// within a group, then the comparison of finished keeps.
TEST(PlanCut, RepeatedTakeKeepsTheBetterOne) {
  // Two takes of one line under "similarity": the later (same score, later i) stays.
  auto u = std::vector<Utterance>{line(spoken("we ship the new editor on friday", 1.0)),
                                  line(spoken("we ship the new editor on friday", 5.0))};
  auto cut = plan(inputs(u, 10.0));
  ASSERT_EQ(cut["groups"].size(), 1u);
  EXPECT_EQ(cut["groups"][0]["kept"], 1);
  EXPECT_EQ(cut["groups"][0]["repeat"], true);
  ASSERT_EQ(cut["keeps"].size(), 1u);
  EXPECT_EQ(cut["keeps"][0]["utt"], 1);
  // Both takes carry their keep stretches.
  EXPECT_EQ(cut["groups"][0]["takes"][0]["tight"].size(), 1u);

  // dedupe off: every take stays, yet the group and scores are written; keeps that repeat are
  // then removed by the keep comparison.
  auto o = defaults();
  o.dedupe = false;
  auto all = plan(inputs(u, 10.0), o);
  EXPECT_TRUE(all["groups"][0]["kept"].is_null());
  EXPECT_EQ(all["keeps"].size(), 1u);
  ASSERT_EQ(all["repeats_removed"].size(), 1u);
  EXPECT_EQ(all["repeats_removed"][0]["why"], "the same line is said again");
  EXPECT_EQ(all["repeats_removed"][0]["utt"], 1);
  EXPECT_EQ(all["adjacent_repeats"], all["repeats_removed"]);
}

TEST(PlanCut, ModelDropsAndNothingKept) {
  auto u = std::vector<Utterance>{line(spoken("[not-read]", 1.0)), line(spoken("first take of it", 3.0)),
                                  line(spoken("second take of it", 6.0))};
  auto in = inputs(u, 10.0);
  TakeChoiceAnswer tc;
  tc.drop = {{1, 2, "restart"}, {0, std::nullopt, "noise"}};
  tc.gloss = {{2, "the second take"}};
  in.take_choice = tc;
  auto cut = plan(in);
  EXPECT_EQ(cut["dropped"].dump(), R"([{"i":1,"reason":"restart","supersededBy":2}])");
  EXPECT_EQ(cut["keptUnsupported"].dump(), R"([{"i":0,"reason":"could not be transcribed - kept so it is not lost"}])");
  ASSERT_EQ(cut["groups"].size(), 2u);
  EXPECT_EQ(cut["groups"][1]["takes"][0]["gloss"], "the second take");
  EXPECT_FALSE(cut["groups"][0]["takes"][0].contains("gloss"));
  EXPECT_EQ(cut["keeps"].size(), 2u);

  // Every line dropped: nothing is kept.
  auto none = inputs({line(spoken("one two", 1.0)), line(spoken("three four", 3.0))}, 10.0);
  TakeChoiceAnswer all;
  // Each line names the other as its replacement, and both drops are carried out. The result is a
  // valid plan with zero keeps, not an error.
  all.drop = {{0, 1, "x"}, {1, 0, "y"}};
  none.take_choice = all;
  auto empty = plan(none);
  EXPECT_EQ(empty["keeps"].size(), 0u);
  EXPECT_EQ(empty["clips"], 0);
  EXPECT_EQ(empty["cut_duration"], 0.0);
  EXPECT_EQ(empty["removed"], 10.0);
  EXPECT_EQ(empty["groups"].size(), 0u);
}

// The key is written only for lines made by a split; the golden plan above shows a take without
// it.
TEST(PlanCut, SplitLinesAreMarked) {
  auto u = line(spoken("a line made by a split", 1.0));
  u.fromSplit = true;
  auto cut = plan(inputs({u}, 10.0));
  EXPECT_EQ(cut["groups"][0]["takes"][0]["fromSplit"], true);
}

TEST(PlanCut, DeadAirWithLevels) {
  // Speech 1.0..2.4; the line's words claim 0.9..2.5; levels trim the keep onto the speech.
  auto lv = fixtures::levels_for({{1.0, 2.4}}, 4.0);
  auto in = inputs({line(words({{"alpha", 0.9, 1.5}, {"beta", 1.55, 2.0}, {"gamma", 2.05, 2.5}}))}, 4.0);
  // The plan inputs hold a pointer, so `lv` has to outlive both plans made from them.
  in.levels = &lv;
  auto cut = plan(in);
  EXPECT_EQ(cut["trimmed"], true);
  EXPECT_EQ(cut["threshold_db"], -40.0);
  ASSERT_EQ(cut["keeps"].size(), 1u);
  const auto& da = cut["dead_air"];
  EXPECT_EQ(da["clips"], 1);
  // The per-clip figure exists only when levels were used. With one clip it equals head plus tail,
  // 0.02 + 0.0.
  EXPECT_TRUE(da.contains("perClip"));
  // The keep starts within the lead-in before 1.0 and ends within the tail after 2.4.
  double start = cut["keeps"][0]["start"], end = cut["keeps"][0]["end"];
  EXPECT_GE(start, 0.9);
  EXPECT_LE(start, 1.0);
  EXPECT_GE(end, 2.4);
  EXPECT_LE(end, 2.52);
  // Dead air is measured before the frame grid: the keep ran 0.98..2.4 then.
  EXPECT_EQ(da["head"], 0.02);
  EXPECT_EQ(da["tail"], 0.0);
  EXPECT_EQ(da["worst"], 0.02);
  // Position of the worst clip, given as the start of its keep before frame rounding.
  EXPECT_EQ(da["worstAt"], 0.98);
  EXPECT_EQ(da["over"], 0);
  EXPECT_EQ(da["perClip"], 0.02);

  // optTrim off: the levels are ignored.
  auto o = defaults();
  o.optTrim = false;
  auto off = plan(in, o);
  EXPECT_EQ(off["trimmed"], false);
  EXPECT_TRUE(off["threshold_db"].is_null());
  EXPECT_FALSE(off["dead_air"].contains("perClip"));
}

// Whole minutes are taken off first and the remaining seconds rounded afterwards, so 59.6 stays in
// minute 0. Halves go to the even second: 1.5 and 2.5 both become 2. There is no hour field, so
// 3600 s is 60 minutes.
TEST(FormatMmss, SecondsRoundHalfToEven) {
  EXPECT_EQ(format_mmss(59.6), "0:60");
  EXPECT_EQ(format_mmss(61.5), "1:02");
  EXPECT_EQ(format_mmss(62.5), "1:02");
  EXPECT_EQ(format_mmss(5.0), "0:05");
  EXPECT_EQ(format_mmss(3600.0), "60:00");
}

// Lines built from timed words and planned without a model: what is said once stays, and a
// start given up loses only its own words.
TEST(PlanCut, RunOnStartsLoseOnlyTheirOwnWords) {
  struct Case {
    const char* name;
    std::vector<TranscriptWord> w;
    const char* kept;
  } cases[] = {
      {"a false start right after a sentence without a full stop",
       words({{"Today", 0.5, 0.8}, {"we", 0.88, 1.0}, {"are", 1.08, 1.2}, {"testing", 1.28, 1.6}, {"a", 1.68, 1.75},
              {"new", 1.83, 2.0}, {"camera", 2.08, 2.5}, {"the", 3.0, 3.1}, {"battery", 3.18, 3.6},
              {"the", 3.85, 3.95}, {"battery", 4.03, 4.45}, {"lasts", 4.53, 4.8}, {"about", 4.88, 5.1},
              {"six", 5.18, 5.4}, {"hours.", 5.48, 5.9}}),
       "Today we are testing a new camera the battery lasts about six hours."},
      {"a question and two takes of its answer, the first run on from it",
       words({{"Why", 0.5, 0.7}, {"do", 0.78, 0.9}, {"people", 0.98, 1.3}, {"leave", 1.38, 1.6}, {"their", 1.68, 1.85},
              {"bank?", 1.93, 2.3}, {"the", 2.5, 2.6}, {"main", 2.68, 2.9}, {"reason", 2.98, 3.3}, {"is", 3.38, 3.5},
              {"cost.", 3.58, 3.9}, {"the", 4.4, 4.5}, {"main", 4.58, 4.8}, {"reason", 4.88, 5.2},
              {"people", 5.28, 5.6}, {"switch", 5.68, 6.0}, {"is", 6.08, 6.2}, {"the", 6.28, 6.4}, {"cost.", 6.48, 6.9}}),
       "Why do people leave their bank? the main reason people switch is the cost."},
  };
  for (const auto& c : cases) {
    // The lines come from the real grouping step, not from hand-made ones, so these cases cover
    // grouping and planning together. The splits it reports must be passed on with its lines.
    auto grouping = group_utterances(c.w, defaults());
    PlanInputs in = inputs(grouping.utterances, 8.0);
    in.splits = grouping.splits;
    auto cut = plan(in);
    std::string kept;
    for (const auto& w : c.w) {
      // A word counts as kept when its middle lies inside a keep, so padding that touches the edge
      // of a removed word does not bring it back. Overlapping keeps would add a word twice and
      // fail the comparison.
      double mid = (w.s + w.e) / 2;
      for (const auto& k : cut["keeps"])
        if (mid >= k["start"].get<double>() && mid <= k["end"].get<double>()) kept += w.w;
    }
    // Each word's text carries its own leading blank, and substr(1) takes off the first one. At
    // least one word must have been kept for that call to be valid.
    EXPECT_EQ(kept.substr(1), c.kept) << c.name << "\n" << cut["keeps"].dump();
  }
}

}  // namespace
}  // namespace snipora::cut
