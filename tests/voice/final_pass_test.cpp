// Reference level, speech mask, gate, rider and limiter.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "voice/final_pass.h"
#include "voice_fixtures.h"

namespace snipora::voice::testing {
namespace {

// Checks the statistics behind the final pass and then the pass itself. speech_reference_level and
// makeup_gain turn levels and speech probabilities into a loudness and a gain, speech_mask marks
// the frames to keep open, and final_pass applies gate, rider and limiter from one file to
// another. The finish helper takes reference, gain and mask directly, so a test can feed a signal
// at the reference level with an open mask and watch one stage while the others rest.
struct ReferenceCase {
  const char* name;
  std::vector<float> levels;
  // One value for each frame; 40 frames belong to one level, so ten levels come with 400 values.
  std::vector<float> probabilities;
  double reference;
  // The distance from the reference up to -16 dB, held between -12 and +24: a reference of -24
  // gives +8, and one of 0 gives -12 instead of -16.
  double gain_db;
};

std::vector<float> ps(std::size_t n, float p) { return std::vector<float>(n, p); }

TEST(SpeechReference, SixtiethPercentileOfSpeechLevelsAndItsGain) {
  // Frames 0 to 39 are speech and 40 to 79 are not, so of two levels only the first counts.
  std::vector<float> speech_then_silence = ps(40, 1.0f);
  speech_then_silence.resize(80, 0.0f);
  // With ten levels, 60 percent is index 6 in ascending order: -30, -29, -28, -27, -26, -25, -24.
  // In the silence case nothing is over -55, so the reference falls back to -16 and the gain to 0
  // dB.
  const ReferenceCase cases[] = {
      {"silence", {-70, -60, -56}, ps(120, 0.0f), -16, 0},
      {"ten speech levels: the seventh smallest", {-21, -30, -22, -29, -23, -28, -24, -27, -25, -26}, ps(400, 1.0f), -24, 8},
      {"quiet speech hits +24 dB", {-40}, ps(40, 1.0f), -40, 24},
      {"loud speech hits -12 dB", {0}, ps(40, 1.0f), 0, -12},
      {"-4 dB is the lower limit", {-4}, ps(40, 1.0f), -4, -12},
      {"only the levels over speech count", {-20, -40}, speech_then_silence, -20, 4},
      {"no speech: every level above -55", {-20, -40}, ps(80, 0.2f), -20, 4},
      {"mean probability must pass 0.5", {-20, -40}, ps(80, 0.5f), -20, 4},
      {"levels past the last frame only in the fallback", {-30, -10}, ps(40, 1.0f), -30, 14},
  };
  for (const auto& c : cases) {
    const double r = speech_reference_level(c.levels, c.probabilities);
    EXPECT_DOUBLE_EQ(r, c.reference) << c.name;
    EXPECT_NEAR(makeup_gain(r), std::pow(10.0, c.gain_db / 20), 1e-12) << c.name;
  }
  EXPECT_DOUBLE_EQ(makeup_gain(-16), 1.0);
}

TEST(SpeechMask, OpensFifteenFramesBeforeAndFiveAfter) {
  auto marked = [](std::size_t n, std::vector<std::size_t> speech, float p = 1.0f) {
    std::vector<float> probs(n, 0.0f);
    for (auto k : speech) probs[k] = p;
    auto m = speech_mask(probs);
    // The mask has one entry more than there are frames, even when there are none.
    EXPECT_EQ(m.size(), n + 1);
    std::vector<std::size_t> on;
    for (std::size_t j = 0; j < m.size(); ++j)
      if (m[j]) on.push_back(j);
    return on;
  };
  auto range = [](std::size_t a, std::size_t b) {
    std::vector<std::size_t> v;
    for (auto j = a; j <= b; ++j) v.push_back(j);
    return v;
  };
  // 100 - 15 = 85 and 100 + 5 = 105, both ends included. The two cases after this one are cut off
  // at the ends of the mask.
  EXPECT_EQ(marked(200, {100}), range(85, 105));
  EXPECT_EQ(marked(200, {0}), range(0, 5));
  EXPECT_EQ(marked(10, {9}), range(0, 10));  // the extra entry past the last frame
  // A probability of 0.35 already counts as speech, while 0.34 does not.
  EXPECT_EQ(marked(200, {100}, 0.35f), range(85, 105));
  EXPECT_TRUE(marked(200, {100}, 0.34f).empty());
  EXPECT_EQ(speech_mask({}).size(), 1u);
}

// Runs the pass over `pass1` with the given statistics.
std::vector<float> finish(const std::vector<float>& pass1, double reference, double gain,
                          std::vector<std::uint8_t> mask, std::vector<double>* progress = nullptr) {
  Home home;
  FinalPassJob job;
  job.pass1 = home.root() / "o.pass1";
  job.output = home.root() / "o.f32";
  write_f32(job.pass1, pass1);
  job.reference = reference;
  job.gain = gain;
  job.mask = std::move(mask);
  // The pass is told the length in samples, and the output must have exactly that many.
  job.length = pass1.size();
  auto done = final_pass(job, [&](double p) {
    if (progress) progress->push_back(p);
  });
  EXPECT_TRUE(done.ok());
  return read_f32(job.output);
}

// Room for a partial last frame and the extra entry: 96333 samples make 201 frames, and 96333 /
// 480 + 2 = 202.
std::vector<std::uint8_t> open_mask(std::size_t samples) { return std::vector<std::uint8_t>(samples / 480 + 2, 1); }

TEST(FinalPass, LengthIsKeptAndShortInputsComeOutOfTheDrain) {
  EXPECT_TRUE(finish({}, -16, 1, {0}).empty());
  // Shorter than the 240 samples of look-ahead, so nothing can come out until the input has ended.
  std::vector<float> hundred(100, 0.01f);
  auto out = finish(hundred, -16, 1, {1});
  EXPECT_EQ(out.size(), 100u);
  EXPECT_NEAR(out[99], 0.01f, 1e-3f);
  std::vector<float> odd(48000 * 2 + 333, 0.01f);
  EXPECT_EQ(finish(odd, -16, 1, open_mask(odd.size())).size(), odd.size());
}

TEST(FinalPass, RandomFullScalePeaksNeverPassTheCeiling) {
  std::mt19937 rng(31);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  for (double gain_db : {0.0, 12.0, 24.0}) {
    std::vector<float> x(48000 * 2 + 17);
    for (auto& s : x) s = 0.2f * u(rng);
    // Full-scale spikes over the quiet noise; at +24 dB one of them would reach almost 16 without
    // the limiter.
    for (int i = 0; i < 400; ++i) x[rng() % x.size()] = (rng() % 2) ? 1.0f : -1.0f;
    std::vector<std::uint8_t> mask(x.size() / 480 + 2);
    for (auto& m : mask) m = rng() % 2;
    auto out = finish(x, -20, std::pow(10.0, gain_db / 20), mask);
    ASSERT_EQ(out.size(), x.size());
    float peak = 0;
    for (float s : out) peak = std::max(peak, std::fabs(s));
    EXPECT_LE(peak, kCeiling) << gain_db;
    // Keeps the ceiling check from passing on an output that was merely turned down to nothing.
    EXPECT_GT(peak, 0.5f) << gain_db;
  }
}

TEST(FinalPass, LimiterLooksAhead240Samples) {
  std::vector<float> flat(20000, 0.5f), peaked = flat;
  peaked[10000] = 1.0f;
  // The reference is the level of the flat signal itself, about -6 dB, so the rider has nothing to
  // correct and the two runs differ only through the limiter.
  auto a = finish(flat, 20 * std::log10(0.5), 1, open_mask(flat.size()));
  auto b = finish(peaked, 20 * std::log10(0.5), 1, open_mask(flat.size()));
  EXPECT_EQ(b[9759], a[9759]);                   // outside the look-ahead
  EXPECT_LT(b[9760], a[9760] * 0.95f);           // 240 samples before the peak: already down
  EXPECT_NEAR(b[10000], kCeiling, 1e-6f);        // the peak itself lands on the ceiling
  EXPECT_NEAR(b[9760], 0.5f * kCeiling, 1e-3f);  // the gain it needs, at once
  EXPECT_GT(b[10400], b[10001]);                 // then a slow release
}

TEST(FinalPass, OutsideTheMaskSettlesTwelveDecibelsDown) {
  // Steady 0.1 at the reference level, so the rider stays at 1; speech only in the first half.
  const std::size_t half = 480 * 200;
  std::vector<float> x(2 * half, 0.1f);
  std::vector<std::uint8_t> mask(x.size() / 480 + 1, 0);
  // An entry rules the frame before it, so the 201 entries from 0 to 200 keep frames 0 to 199 open
  // and the gate starts to close at sample half.
  std::fill(mask.begin(), mask.begin() + 201, 1);
  auto out = finish(x, -20, 1, mask);
  ASSERT_EQ(out.size(), x.size());
  // Just before the edge the signal is still at full level: the gate does not close early.
  EXPECT_NEAR(out[half - 1000], 0.1f, 1e-4f);
  // Two seconds after the edge, which is 40 time constants, so the gate has fully settled.
  EXPECT_NEAR(out[x.size() - 1], 0.1f * kFloor, 1e-4f);  // a floor, never silence
  // The gate closes with a 50 ms time constant.
  EXPECT_NEAR(out[half + 2400], 0.1f * (kFloor + (1 - kFloor) * std::exp(-1.0)), 2e-3f);
}

TEST(FinalPass, GateOpensWithinMilliseconds) {
  std::vector<float> x(480 * 100, 0.1f);
  std::vector<std::uint8_t> mask(101, 0);
  std::fill(mask.begin() + 51, mask.end(), 1);  // samples of frame 50 on are inside
  auto out = finish(x, -20, 1, mask);
  EXPECT_NEAR(out[480 * 50 - 1], 0.1f * kFloor, 1e-3f);
  EXPECT_NEAR(out[480 * 50 + 192], 0.1f * (1 - (1 - kFloor) * std::exp(-1.0)), 2e-3f);  // 4 ms
  // 960 samples are 20 ms, five time constants of 4 ms, so less than one percent of the step
  // remains.
  EXPECT_NEAR(out[480 * 52], 0.1f, 1e-3f);
}

TEST(FinalPass, RiderEvensOutLoudPassagesTowardsTheReference) {
  // A passage 10 dB above the reference comes down by about 5 dB (half the distance).
  std::vector<float> x(48000 * 4, 0.316f);
  auto out = finish(x, -20, 1, open_mask(x.size()));
  // The input is at -10 dB and the reference at -20, so half the distance is 5 dB. The last sample
  // is used because the rider needs time to settle.
  EXPECT_NEAR(20 * std::log10(out.back()), -10 - 5, 0.3);
}

TEST(FinalPass, ProgressClimbsFromTheFramePassToOne) {
  std::vector<double> progress;
  std::vector<float> x(48000 + 24000, 0.01f);
  finish(x, -16, 1, open_mask(x.size()), &progress);
  // One report for each second begun: the full 48000 samples, then the remaining 24000. The pass
  // starts from 0.6, so the first report is about 0.867.
  ASSERT_EQ(progress.size(), 2u);
  EXPECT_NEAR(progress[0], 0.6 + 0.4 * 48000.0 / 72000.0, 1e-9);
  EXPECT_NEAR(progress[1], 1.0, 1e-9);
}

}  // namespace
}  // namespace snipora::voice::testing
