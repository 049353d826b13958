/*
 * Checks how word timings and sound levels become the stretches of a recording that stay in the
 * cut, and how the gaps between them are named. Levels come from measure_levels on built samples
 * or straight from track, and words pass through words_of. One keep flag per word goes with them
 * into placement, and the resulting spans feed describe_gaps, script_text and loud_edges. Some
 * tests write the spans by hand to check a later step alone. Times are in seconds, and a frame
 * index times 0.005 gives its time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "cut/script.h"
#include "fake_model.h"

namespace snipora::cut {
namespace {

using testing::voiced_sound;
using testing::words_json;

// A level track of 5 ms frames: `base` dB everywhere, `voice` dB on the given frame ranges.
LevelTrack track(std::size_t frames, float base, std::vector<std::pair<int, int>> voiced, float voice = -20.0f) {
  LevelTrack t;
  t.levels.assign(frames, base);
  // Both ends of a range are included, so {200, 299} raises 100 frames, from 1.0 s to 1.5 s.
  // Frames past the end of the track are ignored.
  for (auto [a, b] : voiced)
    for (int i = a; i <= b && i < static_cast<int>(frames); ++i) t.levels[static_cast<std::size_t>(i)] = voice;
  // The thresholds sit between the levels used below, -20 against -60 or -80 dB, so no frame is
  // borderline.
  t.speech = -40.0f;
  t.quiet = -46.0f;
  return t;
}

std::vector<ScriptWord> words_of(const std::vector<testing::Timed>& w) { return read_script_words(words_json(w)); }

// A group is 320 samples, which is four 5 ms levels of 80 samples at 16 kHz, so a count of 20 is
// 0.4 s.
std::vector<std::int16_t> constant_groups(const std::vector<std::pair<int, std::int16_t>>& groups) {
  std::vector<std::int16_t> s;
  for (auto [count, value] : groups) s.insert(s.end(), static_cast<std::size_t>(count) * 320, value);
  return s;
}

TEST(ScriptLevels, Thresholds) {
  const float level1000 = static_cast<float>(20 * std::log10(1000.0 / 32768.0));

  // There are 29 groups in all, yet the result is the fallback pair of -45 and -51 dB: the ten
  // zero groups do not count toward the twenty that a measured floor needs.
  auto nineteen = measure_levels(constant_groups({{5, 0}, {19, 1000}, {5, 0}}));
  EXPECT_EQ(nineteen.levels.size(), 29u * 4);
  EXPECT_FLOAT_EQ(nineteen.speech, -45.0f);
  EXPECT_FLOAT_EQ(nineteen.quiet, -51.0f);

  auto twenty = measure_levels(constant_groups({{5, 0}, {20, 1000}, {5, 0}}));
  EXPECT_NEAR(twenty.speech, level1000 - 1, 1e-3);  // floor = loud: the floor less 1 dB
  EXPECT_NEAR(twenty.quiet, level1000 + 3, 1e-3);

  // 20 frames at the floor and 20 louder ones: 7 dB apart gives floor - 1, 9 dB floor + 1.
  auto seven = measure_levels(constant_groups({{20, 1000}, {20, 2239}}));
  // The sample values follow from the ratios: 20 * log10(2.239) is 7.0 dB and 20 * log10(2.818) is
  // 9.0 dB.
  EXPECT_NEAR(seven.speech, level1000 - 1, 1e-2);
  auto nine = measure_levels(constant_groups({{20, 1000}, {20, 2818}}));
  EXPECT_NEAR(nine.speech, level1000 + 1, 1e-2);

  auto empty = measure_levels({});
  EXPECT_TRUE(empty.levels.empty());
  EXPECT_FLOAT_EQ(empty.speech, -45.0f);
  EXPECT_FLOAT_EQ(empty.quiet, -51.0f);
  // A shorter last frame still has a level.
  EXPECT_EQ(measure_levels(std::vector<std::int16_t>(81, 100)).levels.size(), 2u);
}

TEST(ScriptPlace, PauseOverFourHundredthsIsCut) {
  for (int second_start : {380, 382}) {  // 0.40 s and 0.41 s after the first word's decay
    SCOPED_TRACE(second_start);
    LevelTrack t = track(1000, -80, {{200, 299}, {second_start, second_start + 99}});
    double s2 = second_start * 0.005;
    auto words = words_of({{"first", 1.0, 1.5}, {"second", s2, s2 + 0.5}});
    auto spans = place_keeps(words, {1, 1}, {0, 5, "Recording"}, t);
    if (second_start == 380) {
      ASSERT_EQ(spans.size(), 1u);
    } else {
      ASSERT_EQ(spans.size(), 2u);
      // A span starts 0.05 s before its first word and ends 0.09 s after its last: 1.0 - 0.05 =
      // 0.95, 1.5 + 0.09 = 1.59 and 1.91 - 0.05 = 1.86.
      EXPECT_NEAR(spans[0].a, 0.95, 1e-9);
      EXPECT_NEAR(spans[0].b, 1.59, 1e-9);
      EXPECT_NEAR(spans[1].a, 1.86, 1e-9);
      EXPECT_NEAR(spans[1].b, s2 + 0.5 + 0.09, 1e-9);
    }
  }
}

TEST(ScriptPlace, ShortStretchIsDroppedAndReported) {
  auto words = words_of({{"alpha", 1.0, 1.5},
                         {"umm", 1.6, 1.98},
                         {"so", 2.0, 2.04},
                         {"well", 2.06, 2.5},
                         {"gamma", 2.6, 3.1},
                         {"delta", 3.15, 3.6}});
  LevelTrack t = track(1000, -80, {{200, 299}, {320, 395}, {400, 407}, {412, 499}, {520, 719}});
  std::vector<unsigned char> keep{1, 0, 1, 0, 1, 1};
  auto spans = place_keeps(words, keep, {0, 5, "Recording"}, t);
  ASSERT_EQ(spans.size(), 2u);
  EXPECT_LT(spans[0].b, 1.6);
  EXPECT_GT(spans[1].a, 2.5);
  // The flags still mark "so" as kept, but its 0.04 s is too short to stand as a span. The report
  // goes by the spans, so the word is listed with its dropped neighbours.
  auto removed = describe_gaps(words, keep, spans);
  ASSERT_EQ(removed.size(), 1u);
  EXPECT_EQ(removed[0].detail, "umm so well");
  EXPECT_EQ(removed[0].kind, "false start");
  EXPECT_EQ(script_text(words, keep, spans), "alpha\ngamma delta");
}

TEST(ScriptPlace, MergeAndShortest) {
  // The 0.01 s gap before 1.01 is closed, while the 0.02 s gap before 2.02 keeps its spans apart.
  auto spans = merge_keep_spans({{0.0, 1.0}, {1.01, 2.0}, {2.02, 3.0}, {3.5, 3.62}, {4.0, 4.11}, {4.5, 4.4}});
  ASSERT_EQ(spans.size(), 3u);
  EXPECT_EQ(spans[0].a, 0.0);
  EXPECT_EQ(spans[0].b, 2.0);
  EXPECT_EQ(spans[1].a, 2.02);
  EXPECT_EQ(spans[2].a, 3.5);  // exactly 0.12 s stays; 0.11 s and a backwards span go
  // A span inside the last one does not shorten it.
  auto inside = merge_keep_spans({{0.0, 2.0}, {0.5, 1.0}});
  ASSERT_EQ(inside.size(), 1u);
  EXPECT_EQ(inside[0].b, 2.0);
}

TEST(ScriptPlace, FirstRunStartsAtTheRecordingLaterRunsSearchTheQuiet) {
  // Voice everywhere except a dip at frames 396-397.
  LevelTrack loud = track(1000, -20, {{396, 397}}, -60);
  auto first = words_of({{"start", 0.0, 0.5}});
  auto spans = place_keeps(first, {1}, {0.1, 5, "Recording"}, loud);
  ASSERT_EQ(spans.size(), 1u);
  // The word starts at 0.0 s, before the recording does, so the span is held to the recording's
  // start at 0.1 s.
  EXPECT_EQ(spans[0].a, 0.1);

  // A dropped word runs almost up to the kept one, so the start is looked for in the dip between
  // them. Frames 396 and 397 meet at 397 * 0.005 = 1.985 s.
  auto later = words_of({{"unkept", 1.0, 1.99}, {"kept", 2.0, 2.5}});
  spans = place_keeps(later, {0, 1}, {0, 5, "Recording"}, loud);
  ASSERT_EQ(spans.size(), 1u);
  EXPECT_NEAR(spans[0].a, 1.985, 1e-9);  // the boundary inside the quietest pair
}

TEST(ScriptPlace, GapsAndTheirKinds) {
  auto words = words_of({{"intro", 0.2, 0.8},
                         {"we", 1.2, 1.3}, {"went", 1.35, 1.5}, {"home", 1.55, 1.8},  // said again later
                         {"outro", 2.2, 2.8},
                         {"uh", 3.2, 3.3}, {"what", 3.35, 3.5}, {"no", 3.55, 3.7},  // read like nothing later
                         {"we", 4.2, 4.3}, {"went", 4.35, 4.5}, {"home", 4.55, 4.8},
                         {"one", 5.2, 5.25}, {"two", 5.3, 5.35}, {"three", 5.4, 5.45}, {"four", 5.5, 5.55},
                         {"five", 5.6, 5.65}, {"six", 5.7, 5.75}, {"seven", 5.8, 5.85},
                         {"end", 6.2, 6.8}});
  std::vector<unsigned char> keep(words.size(), 0);
  // The second "we went home" (8 to 10) is kept and the first (1 to 3) dropped, which is what
  // makes the first a retake.
  for (std::size_t i : {0u, 4u, 8u, 9u, 10u, 18u}) keep[i] = 1;
  std::vector<ScriptKeep> spans{{0.1, 0.9}, {0.95, 1.0}, {2.1, 2.9}, {4.1, 4.9}, {6.1, 6.9}};
  auto removed = describe_gaps(words, keep, spans);
  ASSERT_EQ(removed.size(), 4u);
  EXPECT_EQ(removed[0].kind, "pause");
  EXPECT_EQ(removed[0].why, "a pause");
  EXPECT_EQ(removed[0].detail, "");
  EXPECT_EQ(removed[0].a, 0.9);
  EXPECT_EQ(removed[0].b, 0.95);
  EXPECT_EQ(removed[1].kind, "retake");
  EXPECT_EQ(removed[1].why, "a retake - said again at 0:04");
  EXPECT_EQ(removed[1].detail, "we went home");
  // Neither of the last two gaps is said again later: the one of three words is a false start, the
  // one of seven a take left out.
  EXPECT_EQ(removed[2].kind, "false start");
  EXPECT_EQ(removed[2].why, "a false start");
  EXPECT_EQ(removed[2].detail, "uh what no");
  EXPECT_EQ(removed[3].kind, "retake");
  EXPECT_EQ(removed[3].why, "a take left out of the final script");
  EXPECT_EQ(removed[3].detail, "one two three four five six seven");

  // 0.04 s between spans is no gap; 0.05 s is one.
  EXPECT_TRUE(describe_gaps(words, keep, {{0.1, 1.0}, {1.04, 2.0}}).empty());
  EXPECT_EQ(describe_gaps(words, keep, {{0.1, 1.0}, {1.05, 2.0}}).size(), 1u);
}

TEST(ScriptPlace, VoicedEdgesWithinTenMilliseconds) {
  LevelTrack t = track(400, -80, {{200, 200}});
  EXPECT_TRUE(loud_at(t, 1.0 - 0.01));
  EXPECT_TRUE(loud_at(t, 1.0));
  EXPECT_FALSE(loud_at(t, 1.0 - 0.015));
  // Four edges go in and only 0.99 comes back, as 1.5, 1.2 and 1.985 are all far from the voiced
  // frame.
  EXPECT_EQ(loud_edges(t, {{0.99, 1.5}, {1.2, 1.0 - 0.015 + 1.0}}), (std::vector<double>{0.99}));
  LevelTrack none;
  EXPECT_FALSE(loud_at(none, 1.0));
}

TEST(ScriptPlace, EmptySoundPlacesLikeSilence) {
  auto words = words_of({{"hello", 0.5, 0.9}, {"there", 1.0, 1.4}, {"friend", 1.45, 1.9}});
  std::vector<unsigned char> keep{1, 1, 1};
  auto empty = place_keeps_on_sound(words, keep, {0, 2.5, "Recording"}, {});
  // 40000 samples at 16 kHz are 2.5 s, the length of the recording, so the silence covers all of
  // it.
  auto silent = place_keeps_on_sound(words, keep, {0, 2.5, "Recording"}, std::vector<std::int16_t>(40000, 0));
  ASSERT_EQ(empty.spans.size(), silent.spans.size());
  for (std::size_t i = 0; i < empty.spans.size(); ++i) {
    EXPECT_EQ(empty.spans[i].a, silent.spans[i].a);
    EXPECT_EQ(empty.spans[i].b, silent.spans[i].b);
  }
  // Two results without spans would also compare as equal, so this makes sure that something was
  // compared.
  EXPECT_FALSE(empty.spans.empty());
  EXPECT_TRUE(loud_edges(empty.track, empty.spans).empty());
}

TEST(ScriptPlace, RandomKeptWordsGiveSortedDisjointSpans) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> len(0.03, 0.6), gap(0.0, 1.2), jitter(-0.05, 0.05), unit(0, 1);
  for (int round = 0; round < 150; ++round) {
    std::vector<testing::Timed> timed, voice;
    double at = 0.05 + gap(rng) * 0.2;
    int n = 5 + static_cast<int>(unit(rng) * 60);
    for (int i = 0; i < n; ++i) {
      double l = len(rng);
      timed.emplace_back("w" + std::to_string(i), at, at + l);
      if (unit(rng) < 0.9) voice.emplace_back("", std::max(0.0, at + jitter(rng)), at + l + jitter(rng));
      at += l + (unit(rng) < 0.3 ? 0.0 : gap(rng));
    }
    const double end = at + unit(rng) * 0.5;
    // About one round in five asks for sound half a second shorter than the recording, so
    // placement also meets times past the last level.
    auto sound = voiced_sound(voice, end + (unit(rng) < 0.2 ? -0.5 : 0.0));
    auto words = words_of(timed);
    std::vector<unsigned char> keep(words.size());
    double share = unit(rng);
    for (auto& k : keep) k = unit(rng) < share ? 1 : 0;
    ScriptRecording rec{0, end, "Recording"};
    auto placed = place_keeps_on_sound(words, keep, rec, sound);
    SCOPED_TRACE(round);
    for (std::size_t i = 0; i < placed.spans.size(); ++i) {
      const auto& s = placed.spans[i];
      EXPECT_GE(s.b - s.a, 0.12 - 1e-9);
      EXPECT_GE(s.a, rec.start);
      EXPECT_LE(s.b, rec.end);
      if (i > 0) {
        // Strictly greater, because spans that touch would have been merged into one.
        EXPECT_GT(s.a, placed.spans[i - 1].b);
      }
    }
    auto removed = describe_gaps(words, keep, placed.spans);
    for (const auto& r : removed) EXPECT_GE(r.b - r.a, 0.05 - 1e-9);
  }
}

}  // namespace
}  // namespace snipora::cut
