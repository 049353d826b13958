/*
 * Pins down how 16-bit sound becomes a map of speech spans and how word times are fitted to that
 * map. Samples are cut into 320-sample frames of 0.02 s, each frame gets a level in dB, a
 * threshold is drawn from the levels, and runs of loud frames become spans. The tests of alignment
 * and snapping take their spans from map_of instead, so a change in the measuring does not disturb
 * them.
 */
#include "cut/speech.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace snipora::cut {
namespace {

using nlohmann::json;

// Fills starts and ends along with spans, because find_speech_spans keeps both lists equal to the
// spans' edges and a hand-made map must have the same shape.
SpeechLevels map_of(std::vector<SpeechSpan> spans) {
  SpeechLevels m;
  for (auto sp : spans) {
    m.spans.push_back(sp);
    m.starts.push_back(sp.start);
    m.ends.push_back(sp.end);
  }
  return m;
}

// The default seg of 0 puts words into one run; std::nullopt makes a word without a seg.
TranscriptWord word(const char* w, double s, double e, std::optional<std::uint64_t> seg = 0) {
  TranscriptWord t;
  t.w = w;
  t.s = s;
  t.e = e;
  t.p = 0.9;
  t.seg = seg;
  return t;
}

TEST(FrameLevels, WholeFramesOnlyAndTheirLevels) {
  EXPECT_TRUE(frame_levels_db(std::vector<std::int16_t>(319, 1000)).empty());

  std::vector<std::int16_t> samples(320 * 3 + 100, 0);
  for (int i = 320; i < 640; ++i) samples[i] = -32768;           // full-scale square: 0 dB
  for (int i = 640; i < 960; ++i) samples[i] = (i % 2) ? 16384 : -16384;  // half scale: -6.02 dB
  auto levels = frame_levels_db(samples);
  ASSERT_EQ(levels.size(), 3u);
  // Zero power has no finite logarithm, so 1e-12 stands in for it. The expected value repeats the
  // float arithmetic and widens to double last.
  EXPECT_DOUBLE_EQ(levels[0], static_cast<double>(10.0f * std::log10(1e-12f)));
  EXPECT_NEAR(levels[0], -120.0, 1e-4);
  EXPECT_DOUBLE_EQ(levels[1], 0.0);
  EXPECT_NEAR(levels[2], -6.0206, 1e-3);
}

TEST(FrameLevels, PairwiseSumAddsInBlocksOfEight) {
  // 2^24 + 1 is lost when added in order; the eight running sums keep it.
  std::vector<float> v(9, 1.0f);
  // From 2^24 on, a float cannot hold odd whole numbers, so ones added singly to 2^24 vanish. The
  // true total here is 2^24 + 8 = 16777224.
  v[0] = 16777216.0f;
  EXPECT_EQ(pairwise_sum(v), 16777224.0f);
  std::vector<float> small = {16777216.0f, 1.0f, 1.0f};
  EXPECT_EQ(pairwise_sum(small), 16777216.0f);
  std::vector<float> ones(320, 0.5f);
  EXPECT_EQ(pairwise_sum(ones), 160.0f);
}

// The rule is min(max(p10 + 6, p95 - 26), p95 - 8), or p10 - 1 when the two percentiles lie as
// close as 7.9 dB. Nineteen usable levels are too few and give the fixed -45; twenty are enough.
TEST(SpeechThreshold, TooFewUsableLevelsAndThePercentileRule) {
  EXPECT_EQ(speech_threshold_db({}), -45.0);
  // -120 frames (digital silence) never count.
  std::vector<double> nineteen(19, -30.0);
  nineteen.insert(nineteen.end(), 50, -120.0);
  EXPECT_EQ(speech_threshold_db(nineteen), -45.0);

  struct Case {
    double p10, p95, want;
  } cases[] = {
      {-50, -10, -36},   // min(max(-44, -36), -18)
      {-50, -30, -44},   // min(max(-44, -56), -38)
      {-50, -42.1, -51}, // spread 7.9: p10 - 1
  };
  for (auto c : cases) {
    // 20 sorted levels: p10 is index 2, p95 index 19.
    std::vector<double> levels(20);
    // The two lowest levels sit 1 dB under p10, so a percentile index one too low would turn the
    // second case from -44 into -45.
    for (int i = 0; i < 20; ++i) levels[i] = i < 2 ? c.p10 - 1 : (i == 19 ? c.p95 : c.p10);
    std::swap(levels[0], levels[19]);  // order does not matter
    EXPECT_DOUBLE_EQ(speech_threshold_db(levels), c.want) << c.p10 << " " << c.p95;
  }
}

// With a threshold of -40, frames at -45 to -47 cannot start a run but are taken into one beside
// them, while -60 ends it. Length is judged after this extension: two loud frames alone are
// dropped, yet two loud and one soft make three and stay.
TEST(SpeechSpans, ExtensionMergingAndShortRuns) {
  struct Case {
    const char* name;
    std::vector<double> levels;
    std::vector<std::pair<double, double>> spans;
  } cases[] = {
      {"run of 2-3 extends over frame 4, stops at 5", {-60, -60, -30, -30, -45, -60, -60, -60}, {{0.04, 0.10}}},
      {"extends back over soft frames", {-60, -47, -46, -30, -60, -60}, {{0.02, 0.08}}},
      {"gap of 2 quiet frames merges", {-30, -30, -30, -60, -60, -30, -30, -30}, {{0.0, 0.16}}},
      {"gap of 3 quiet frames stays apart", {-30, -30, -30, -60, -60, -60, -30, -30, -30}, {{0.0, 0.06}, {0.12, 0.18}}},
      {"lone loud frame dropped", {-60, -60, -30, -60, -60}, {}},
      {"two loud frames dropped", {-60, -30, -30, -60, -60}, {}},
      {"run to the last frame ends at n", {-60, -60, -30, -30, -30}, {{0.04, 0.10}}},
      {"nothing loud", {-60, -60, -60}, {}},
  };
  for (auto& c : cases) {
    auto map = find_speech_spans(c.levels, -40);
    ASSERT_EQ(map.spans.size(), c.spans.size()) << c.name;
    for (std::size_t i = 0; i < c.spans.size(); ++i) {
      EXPECT_NEAR(map.spans[i].start, c.spans[i].first, 1e-12) << c.name;
      EXPECT_NEAR(map.spans[i].end, c.spans[i].second, 1e-12) << c.name;
      EXPECT_EQ(map.starts[i], map.spans[i].start);
      EXPECT_EQ(map.ends[i], map.spans[i].end);
    }
    EXPECT_EQ(map.levels, c.levels);
    EXPECT_NEAR(map.duration, c.levels.size() * 0.02, 1e-12);
    EXPECT_EQ(map.threshold_db, -40);
    EXPECT_FALSE(map.noise_floor);
  }
  // Extension looks at most 8 frames each way.
  std::vector<double> long_soft(30, -45);
  // The span starts at frame 15 - 8 = 7 and its last frame is 15 + 8 = 23, so it ends at 24 x 0.02
  // = 0.48 s.
  long_soft[15] = -30;
  auto map = find_speech_spans(long_soft, -40);
  ASSERT_EQ(map.spans.size(), 1u);
  EXPECT_NEAR(map.spans[0].start, 7 * 0.02, 1e-12);
  EXPECT_NEAR(map.spans[0].end, 24 * 0.02, 1e-12);
}

// Levels become whole dB from -255 to 0. Rounding halves away from zero would give -45 for the
// first value.
TEST(SpeechSpans, QuantisedLevels) {
  EXPECT_EQ(quantise_level_db(-44.5), -44);  // ties to even
  EXPECT_EQ(quantise_level_db(-45.5), -46);
  EXPECT_EQ(quantise_level_db(-120.0), -120);
  EXPECT_EQ(quantise_level_db(-300.0), -255);
  EXPECT_EQ(quantise_level_db(3.0), 0);
}

TEST(SpeechSpans, MeasuredFromSoundAndTooShortSound) {
  // Sound shorter than one frame yields the fallback threshold and no spans, and aligning to such
  // a map must leave the words as they came.
  auto none = measure_speech(std::vector<std::int16_t>(319, 5000));
  EXPECT_TRUE(none.levels.empty());
  EXPECT_EQ(none.threshold_db, -45);
  EXPECT_TRUE(none.spans.empty());
  std::vector<TranscriptWord> words = {word(" hi", 0.1, 0.2)};
  auto same = align_words_to_speech(words, none, true);
  ASSERT_EQ(same.size(), 1u);
  EXPECT_EQ(same[0].s, 0.1);

  // 1 s of faint noise, 1 s of tone, 1 s of faint noise.
  std::vector<std::int16_t> samples(48000);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    bool tone = i >= 16000 && i < 32000;
    // Faint noise fills the outer seconds because frames of digital silence are left out of the
    // threshold and would give it no quiet levels.
    samples[i] = tone ? static_cast<std::int16_t>(8000 * std::sin(i * 0.1)) : static_cast<std::int16_t>((i * 7919) % 21 - 10);
  }
  auto map = measure_speech(samples);
  ASSERT_EQ(map.spans.size(), 1u);
  EXPECT_NEAR(map.spans[0].start, 1.0, 0.021);
  EXPECT_NEAR(map.spans[0].end, 2.0, 0.021);
  for (double l : map.levels) EXPECT_EQ(l, std::round(l));
  EXPECT_EQ(map.threshold_db, std::round(map.threshold_db * 100) / 100);
}

// True means measured word times, false means times spread over the text. A declared value wins
// over the look of the words, and the openai provider is judged by its model. Too little to judge
// by, such as 11 words or no seg with three words, counts as measured.
TEST(TimingSource, DeclaredTimingsProviderAndShapeOfWords) {
  auto measured_words = [](int n) {
    json w = json::array();
    for (int i = 0; i < n; ++i) w.push_back({{"w", " word" + std::string(i % 5, 'x')}, {"s", i * 0.5}, {"e", i * 0.5 + 0.1 + 0.07 * (i % 4)}, {"seg", 0}});
    return w;
  };
  auto even_words = [](int n) {
    json w = json::array();
    double t = 0;
    for (int i = 0; i < n; ++i) {
      // Each word gets 6 x 0.05 = 0.3 s; a constant time per unit of weight is what marks timings
      // as spread.
      double len = 0.05 * (5 + 1);  // every word " abcde": weight 6
      w.push_back({{"w", " abcde"}, {"s", t}, {"e", t + len}, {"seg", i / 6}});
      t += len;
    }
    return w;
  };
  struct Case {
    const char* name;
    json transcript;
    bool want;
  } cases[] = {
      {"timings even beats measured-looking words", {{"timings", "even"}, {"words", measured_words(20)}}, false},
      {"timings measured", {{"timings", "measured"}, {"words", even_words(20)}}, true},
      {"openai whisper-1", {{"provider", "openai"}, {"model", "whisper-1"}}, true},
      {"openai other model", {{"provider", "openai"}, {"model", "gpt-transcribe"}}, false},
      {"openai without model", {{"provider", "openai"}}, false},
      {"11 words", {{"words", even_words(11)}}, true},
      {"words not a list", {{"words", "x"}}, true},
      {"not an object", json::array(), true},
      {"even-looking groups", {{"words", even_words(24)}}, false},
      {"measured-looking groups", {{"words", measured_words(24)}}, true},
      {"no group of three", {{"words", [] { json w = json::array(); for (int i = 0; i < 12; ++i) w.push_back({{"w", "a"}, {"s", 0}, {"e", 0}, {"seg", i}}); return w; }()}}, true},
  };
  for (auto& c : cases) EXPECT_EQ(timing_source(c.transcript), c.want) << c.name;
}

TEST(AlignWords, MeasuredRunCompressedOntoItsOnlySpan) {
  auto map = map_of({{2.0, 3.0}});
  std::vector<TranscriptWord> words = {word(" one", 1.5, 2.0), word(" two", 2.5, 2.7), word(" three", 3.0, 3.5)};
  auto out = align_words_to_speech(words, map, true);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_DOUBLE_EQ(out[0].s, 2.0);
  EXPECT_DOUBLE_EQ(out[0].e, 2.25);
  EXPECT_DOUBLE_EQ(out[1].s, 2.5);
  EXPECT_DOUBLE_EQ(out[1].e, 2.6);
  EXPECT_DOUBLE_EQ(out[2].e, 3.0);
  EXPECT_EQ(out[1].w, " two");
  EXPECT_EQ(out[1].p, 0.9);
  EXPECT_EQ(out[1].seg, 0u);
  EXPECT_DOUBLE_EQ(words[1].s, 2.5);  // input untouched
  EXPECT_DOUBLE_EQ(words[0].s, 1.5);
}

TEST(AlignWords, MeasuredGroupsQuartersAndZeroLengthWords) {
  // Four words at one instant share their span in quarters.
  auto map = map_of({{0.0, 1.0}, {2.0, 2.4}});
  // The last four words cover no time, so there is no ratio to scale by; the 0.4 s span is divided
  // by their count, 0.1 s each.
  std::vector<TranscriptWord> words = {word(" a", 0.0, 1.0), word(" b", 2.5, 2.5), word(" c", 2.5, 2.5),
                                       word(" d", 2.5, 2.5), word(" e", 2.5, 2.5)};
  auto out = align_words_to_speech(words, map, true);
  ASSERT_EQ(out.size(), 5u);
  EXPECT_DOUBLE_EQ(out[0].s, 0.0);
  EXPECT_DOUBLE_EQ(out[0].e, 1.0);
  double want[] = {2.0, 2.1, 2.2, 2.3, 2.4};
  for (int k = 0; k < 4; ++k) {
    EXPECT_DOUBLE_EQ(out[1 + k].s, want[k]);
    EXPECT_DOUBLE_EQ(out[1 + k].e, want[k + 1]);
  }

  // A zero-length word inside a longer group ends 0.04 s after its new start.
  auto one = map_of({{2.0, 3.0}});
  auto z = align_words_to_speech({word(" x", 2.0, 2.5), word(" y", 2.6, 2.6), word(" z", 2.7, 3.0)}, one, true);
  EXPECT_DOUBLE_EQ(z[1].s, 2.6);
  EXPECT_DOUBLE_EQ(z[1].e, 2.64);
}

// A word goes to the span nearest its middle, but not to an earlier span than the word before it.
// Otherwise d would land in the first span after c was placed in the second, out of order.
TEST(AlignWords, NearerSpanAndNonDecreasingIndices) {
  auto map = map_of({{1.0, 2.0}, {3.0, 4.0}});
  std::vector<TranscriptWord> words = {word(" a", 1.0, 2.0), word(" b", 2.2, 2.4),  // middle 2.3: nearer span 0
                                       word(" c", 2.7, 2.9),                         // middle 2.8: nearer span 1
                                       word(" d", 1.2, 1.4),                         // back in span 0, held at 1
                                       word(" e", 3.5, 4.0)};
  auto out = align_words_to_speech(words, map, true);
  // Span 0 group: a, b over [1.0, 2.4] -> [1, 2].
  EXPECT_DOUBLE_EQ(out[0].s, 1.0);
  EXPECT_DOUBLE_EQ(out[1].e, 2.0);
  // Span 1 group: c, d, e from 2.7 to 4.0 onto [3, 4].
  EXPECT_DOUBLE_EQ(out[2].s, 3.0);
  EXPECT_DOUBLE_EQ(out[4].e, 4.0);
  EXPECT_DOUBLE_EQ(out[3].s, 3.0);  // before the group's start: limited to 0
}

// With false, a word's share comes from its weight, letters plus one. Here aa weighs 3 and bbbb 5,
// so aa takes 3/8 of the second and ends at 1.375.
TEST(AlignWords, SpreadWordsFollowTheirWeights) {
  auto one = map_of({{1.0, 2.0}});
  auto out = align_words_to_speech({word(" aa", 0.5, 1.2), word(" bbbb", 1.2, 2.5)}, one, false);
  EXPECT_DOUBLE_EQ(out[0].s, 1.0);
  EXPECT_DOUBLE_EQ(out[0].e, 1.375);
  EXPECT_DOUBLE_EQ(out[1].s, 1.375);
  EXPECT_DOUBLE_EQ(out[1].e, 2.0);

  auto two = map_of({{1.0, 2.0}, {3.0, 4.0}});
  // By weight alone aa would end at 1.75, after 3/8 of the 2 s of speech. Instead each word stays
  // whole in one span and fills it, so neither runs across the pause.
  auto split = align_words_to_speech({word(" aa", 0.5, 2.0), word(" bbbb", 2.0, 4.5)}, two, false);
  EXPECT_DOUBLE_EQ(split[0].s, 1.0);
  EXPECT_DOUBLE_EQ(split[0].e, 2.0);
  EXPECT_DOUBLE_EQ(split[1].s, 3.0);
  EXPECT_DOUBLE_EQ(split[1].e, 4.0);
}

// A run ends where seg changes and is fitted only to speech between its own first start and last
// end, so neighbouring runs do not take each other's sound.
TEST(AlignWords, RunsBySegAndDegenerateWindows) {
  // Spans 0.1 s apart merge into one stretch; each seg sees only its own window.
  auto map = map_of({{1.0, 1.5}, {1.6, 2.0}, {5.0, 6.0}});
  std::vector<TranscriptWord> words = {word(" a", 0.8, 1.4, 0), word(" b", 1.4, 2.2, 0),
                                       word(" c", 4.8, 5.5, 1), word(" d", 5.5, 6.2, std::nullopt)};
  auto out = align_words_to_speech(words, map, true);
  ASSERT_EQ(out.size(), 4u);
  EXPECT_DOUBLE_EQ(out[0].s, 1.0);
  EXPECT_DOUBLE_EQ(out[1].e, 2.0);
  EXPECT_DOUBLE_EQ(out[2].s, 5.0);  // seg 1 alone: [4.8, 5.5] clipped to [5.0, 5.5]
  EXPECT_DOUBLE_EQ(out[2].e, 5.5);
  EXPECT_DOUBLE_EQ(out[3].s, 5.5);  // no seg: its own run on [5.5, 6.0]
  EXPECT_DOUBLE_EQ(out[3].e, 6.0);
  EXPECT_FALSE(out[3].seg);

  // A run at one instant has a window of zero length: words stay.
  auto flat = align_words_to_speech({word(" a", 5.2, 5.2), word(" b", 5.2, 5.2)}, map, true);
  EXPECT_DOUBLE_EQ(flat[0].s, 5.2);
  EXPECT_DOUBLE_EQ(flat[1].e, 5.2);
  // No spans in the window: unchanged.
  auto outside = align_words_to_speech({word(" a", 3.0, 4.0)}, map, true);
  EXPECT_DOUBLE_EQ(outside[0].s, 3.0);
  EXPECT_TRUE(align_words_to_speech({}, map, true).empty());
}

// Inside a span, a start moves back to the span's start and an end moves on to its end; in a
// pause, a start looks ahead and an end looks back. A move beyond the limit is not made: with 0.6,
// an end at 1.50 goes to 2.00, but 1.30 is 0.70 away and stays.
TEST(SnapToSpeech, StartAndEndSidesAroundTwoSpans) {
  auto map = map_of({{1.0, 2.0}, {3.0, 4.0}});
  struct Case {
    SpeechSide side;
    double t, want;
  } cases[] = {
      {SpeechSide::start, 1.50, 1.00}, {SpeechSide::start, 0.80, 1.00}, {SpeechSide::start, 0.30, 0.30},
      {SpeechSide::start, 2.50, 3.00}, {SpeechSide::start, 2.30, 2.30}, {SpeechSide::start, 3.00, 3.00},
      {SpeechSide::start, 4.50, 4.50}, {SpeechSide::end, 1.50, 2.00},   {SpeechSide::end, 1.30, 1.30},
      {SpeechSide::end, 2.40, 2.00},   {SpeechSide::end, 2.70, 2.70},   {SpeechSide::end, 0.50, 0.50},
      {SpeechSide::end, 3.00, 3.00 + 0.0},  // on a start: inside that span; its end is 1.0 away
      {SpeechSide::end, 3.50, 4.00},
  };
  for (auto c : cases)
    EXPECT_DOUBLE_EQ(snap_to_speech(map, c.t, 0.6, c.side), c.want)
        << (c.side == SpeechSide::start ? "start " : "end ") << c.t;
  EXPECT_DOUBLE_EQ(snap_to_speech(map_of({}), 1.5, 0.6, SpeechSide::start), 1.5);
  // Both 2.0 and 4.0 lie 1.0 s away, so the wider limit shows that a time on a span's start
  // belongs to that span, not to the pause before it.
  EXPECT_DOUBLE_EQ(snap_to_speech(map, 3.0, 1.5, SpeechSide::end), 4.0);
}

// The floor is the sorted level at a tenth of the count, rounded down: index 1 of ten, index 0 of
// five. The first result is stored, even the -60 for no levels, so levels must be complete before
// the first call.
TEST(NoiseFloor, PercentileKeptAfterFirstCall) {
  SpeechLevels none;
  EXPECT_EQ(noise_floor_db(none), -60.0);
  EXPECT_EQ(none.noise_floor, -60.0);

  SpeechLevels ten;
  ten.levels = {-10, -20, -90, -30, -80, -40, -50, -60, -70, -15};
  EXPECT_EQ(noise_floor_db(ten), -80);
  ten.levels.assign(10, 0.0);  // not sorted again
  EXPECT_EQ(noise_floor_db(ten), -80);

  SpeechLevels five;
  five.levels = {-1, -2, -5, -3, -4};
  EXPECT_EQ(noise_floor_db(five), -5);
}

}  // namespace
}  // namespace snipora::cut
