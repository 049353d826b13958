// The frame pass: probabilities, the strength mix and the first stage's frames.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "voice/first_stage.h"
#include "voice/frame_pass.h"
#include "voice_fixtures.h"

namespace snipora::voice::testing {
namespace {
namespace fs = std::filesystem;

// Runs the frame pass over small recordings and compares its output file, probabilities, levels
// and progress with values worked out here. The pass high-passes the input, asks the suppressor
// for a probability and a frame, takes the cleaned sound from the first stage's files or else from
// the suppressor, and mixes it with the dry sound. Most tests describe a case in a PassSetup and
// hand it to `run`; the last two cover the replay of a suppressor that the first stage has already
// run. Different gains for the two sources show which one a sample came from.
struct PassRun {
  std::vector<float> pass1;
  FrameStats stats;
  std::vector<double> progress;
};

struct PassSetup {
  std::vector<float> input;
  std::vector<std::vector<float>> den;  // files of the first stage, none in long mode
  float strength = 1;
  std::uint64_t delay = 0;
  std::function<float(std::uint64_t)> probability = [](std::uint64_t) { return 1.0f; };
  // At gain 0 the suppressor's frames are silent, so any sound in the output comes from the first
  // stage's files or the dry signal.
  float suppressor_gain = 0;
  double base = 0;
};

// Writes the setup to files, runs the pass and reads the result back while `home` still exists. A
// failed pass marks the test as failed and leaves the stats empty.
PassRun run(const PassSetup& s) {
  Home home;
  FramePassJob job;
  job.input = home.root() / "in.f32";
  job.pass1 = home.root() / "out.pass1";
  write_f32(job.input, s.input);
  for (std::size_t i = 0; i < s.den.size(); ++i) {
    job.den.push_back(home.root() / ("out.den" + std::to_string(i)));
    write_f32(job.den.back(), s.den[i]);
  }
  job.strength = s.strength;
  job.delay = s.delay;
  job.length = s.input.size();
  job.base = s.base;
  PassRun r;
  auto stats = frame_pass(job, scripted_suppressor(s.probability, s.suppressor_gain), [&](double p) { r.progress.push_back(p); });
  EXPECT_TRUE(stats.ok()) << (stats.ok() ? "" : stats.error());
  if (stats.ok()) r.stats = *stats;
  r.pass1 = read_f32(job.pass1);
  return r;
}

// The first stage's output of an enhancer that halves and delays by `delay`.
std::vector<float> halved_late(const std::vector<float>& hp, std::uint64_t delay) {
  std::vector<float> g(hp.size(), 0.0f);
  for (std::size_t n = delay; n < hp.size(); ++n) g[n] = 0.5f * hp[n - delay];
  // Rounds the length up to whole frames, as the first stage writes them: 1000 samples become
  // 1440.
  g.resize((hp.size() + kFrame - 1) / kFrame * kFrame, 0.0f);
  return g;
}

struct MixCase {
  const char* name;
  float strength;
  float p;
  // One minus the strength, limited to 0 to 1, while p is at least 0.5, and 0 below that. Strength
  // 0.25 gives 0.75, so with a halving enhancer the output is 0.25 * 0.5 + 0.75 = 0.875 of the dry
  // sound.
  float dry_share;  // after settling: output = (1 - share) * cleaned + share * dry
};

TEST(FramePass, StrengthDecidesTheMixOnlyWhileSomeoneSpeaks) {
  const MixCase cases[] = {
      {"speech, strength 1: cleaned", 1.0f, 1.0f, 0.0f},
      {"speech, strength 0: dry", 0.0f, 1.0f, 1.0f},
      {"speech, strength 0.25", 0.25f, 0.8f, 0.75f},
      {"strength 1.7 is 1", 1.7f, 1.0f, 0.0f},
      {"strength -0.2 is 0", -0.2f, 1.0f, 1.0f},
      {"p exactly 0.5 uses the strength", 0.0f, 0.5f, 1.0f},
      {"p 0.49 cleans fully", 0.0f, 0.49f, 0.0f},
      {"no speech cleans fully whatever the strength", 0.0f, 0.0f, 0.0f},
  };
  auto x = low_noise(60000, 21);
  auto hp = high_passed(x);
  for (const auto& c : cases) {
    PassSetup s;
    s.input = x;
    s.delay = 1440;
    // The cleaned file is 1440 samples late and the output is not: the pass has to pair dry sample
    // n with cleaned sample n + 1440.
    s.den = {halved_late(hp, 1440)};
    s.strength = c.strength;
    const float p = c.p;
    s.probability = [p](std::uint64_t) { return p; };
    auto r = run(s);
    ASSERT_EQ(r.pass1.size(), x.size()) << c.name;
    // Starts at 30000 to give the mix time to settle and stops where the cleaned partners run out.
    for (std::size_t n = 30000; n < 60000 - 1440; n += 997) {
      const float expected = (1 - c.dry_share) * 0.5f * hp[n] + c.dry_share * hp[n];
      EXPECT_NEAR(r.pass1[n], expected, 1e-4f * (1 + std::fabs(hp[n]))) << c.name << " at " << n;
    }
    // The last D samples have no cleaned partner and go out dry.
    for (std::size_t n = 60000 - 1440; n < 60000; n += 101) EXPECT_EQ(r.pass1[n], hp[n]) << c.name;
  }
}

TEST(FramePass, RecordingShorterThanTheDelayIsItsHighPassedSelf) {
  PassSetup s;
  s.input = low_noise(1000, 22);
  s.delay = 1440;
  // The partner of sample 0 would be sample 1440, just past the end of this file, so none of the
  // 0.3 values may show in the output.
  s.den = {std::vector<float>(1440, 0.3f)};
  auto r = run(s);
  EXPECT_EQ(r.pass1, high_passed(s.input));
  EXPECT_EQ(r.stats.probabilities.size(), 3u);
}

TEST(FramePass, PartialLastFrameAddsOneProbabilityAndKeepsTheLength) {
  PassSetup s;
  // 2020 samples are four full frames and 100 samples: five probabilities, but no padding in the
  // output file.
  s.input = low_noise(480 * 4 + 100, 23);
  s.probability = [](std::uint64_t k) { return 0.1f * float(k); };
  auto r = run(s);
  EXPECT_EQ(r.pass1.size(), s.input.size());
  EXPECT_EQ(r.stats.probabilities, (std::vector<float>{0.0f, 0.1f, 0.2f, 0.3f, 0.4f}));
}

// `replaced` tells whether the value makes the pass drop the first stage's frame. The limit is on
// the magnitude and includes 8 itself.
struct DamageCase {
  const char* name;
  float value;
  bool replaced;
};

TEST(FramePass, DamagedFirstStageFrameFallsBackForThatFrameOnly) {
  const DamageCase cases[] = {
      {"NaN", std::numeric_limits<float>::quiet_NaN(), true},
      {"infinity", std::numeric_limits<float>::infinity(), true},
      {"magnitude 8", -8.0f, true},
      {"magnitude just under 8", 7.99f, false},
  };
  auto x = low_noise(480 * 10, 24);
  auto hp = high_passed(x);
  for (const auto& c : cases) {
    PassSetup s;
    s.input = x;
    s.probability = [](std::uint64_t) { return 0.0f; };  // full cleaning: output = cleaned
    s.suppressor_gain = 0.25f;
    auto den = halved_late(hp, 0);
    // One sample, number 2403, is damaged, yet all of frame 5, samples 2400 to 2879, has to come
    // from the suppressor.
    den[5 * 480 + 3] = c.value;
    s.den = {den};
    auto r = run(s);
    ASSERT_EQ(r.pass1.size(), x.size());
    for (std::size_t n = 0; n < x.size(); ++n) {
      const std::size_t k = n / 480;
      if (k == 5 && c.replaced)
        ASSERT_NEAR(r.pass1[n], 0.25f * hp[n], 1e-5f) << c.name << " " << n;
      else if (k == 5 && n == 5 * 480 + 3)
        ASSERT_EQ(r.pass1[n], c.value) << c.name;
      else
        ASSERT_EQ(r.pass1[n], den[n]) << c.name << " " << n;
    }
  }
}

TEST(FramePass, FilesOfTheFirstStageAreReadAsOneStream) {
  // den0 holds frames 0-1, den1 is missing (its frame falls back), den2 holds the rest.
  auto x = low_noise(480 * 5, 25);
  auto hp = high_passed(x);
  auto g = halved_late(hp, 0);
  Home home;
  FramePassJob job;
  job.input = home.root() / "in.f32";
  job.pass1 = home.root() / "o.pass1";
  write_f32(job.input, x);
  job.den = {home.root() / "o.den0", home.root() / "o.den1", home.root() / "o.den2"};
  write_f32(job.den[0], std::span<const float>(g).first(960));
  // The missing file uses up one output frame but no samples of the stream, so what follows is not
  // moved back into place: output sample 1440 is g[960].
  write_f32(job.den[2], std::span<const float>(g).subspan(960, 960));
  job.length = x.size();
  auto stats = frame_pass(job, scripted_suppressor([](std::uint64_t) { return 0.0f; }, 0.25f), {});
  ASSERT_TRUE(stats.ok());
  auto out = read_f32(job.pass1);
  ASSERT_EQ(out.size(), x.size());
  for (std::size_t n = 0; n < 960; ++n) ASSERT_EQ(out[n], g[n]);
  for (std::size_t n = 960; n < 1440; ++n) ASSERT_NEAR(out[n], 0.25f * hp[n], 1e-5f);  // den1 could not be opened
  for (std::size_t n = 1440; n < 2400; ++n) ASSERT_EQ(out[n], g[n - 480]);              // den2 from its start
}

TEST(FramePass, LoudnessOfEvery19200OutputSamplesAndProgress) {
  PassSetup s;
  // 62600 samples hold three full windows of 19200; the 5000 left over give no level.
  s.input = low_noise(19200 * 3 + 5000, 26);
  s.probability = [](std::uint64_t) { return 0.0f; };
  s.suppressor_gain = 0.5f;
  s.base = 0.55;
  auto r = run(s);
  ASSERT_EQ(r.stats.levels.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    double sum = 0;
    for (std::size_t n = 19200 * i; n < 19200 * (i + 1); ++n) sum += double(r.pass1[n]) * r.pass1[n];
    EXPECT_NEAR(r.stats.levels[i], 20 * std::log10(std::sqrt(sum / 19200)), 1e-3);
  }
  ASSERT_EQ(r.progress.size(), 2u);  // one per block
  // The pass takes 60% of the progress left after the base, 0.6 * 0.45 = 0.27, shared out by
  // samples. The first block of 48000 samples reaches about 0.757, and the shorter second one ends
  // at 0.82.
  EXPECT_NEAR(r.progress[0], 0.55 + 0.6 * 0.45 * 48000.0 / double(s.input.size()), 1e-9);
  EXPECT_NEAR(r.progress[1], 0.82, 1e-9);
}

TEST(FramePass, SilenceGivesTheLevelFloor) {
  PassSetup s;
  s.input = std::vector<float>(19200, 0.0f);
  auto r = run(s);
  ASSERT_EQ(r.stats.levels.size(), 1u);
  // -180 dB is an RMS of 1e-9. Without a floor the logarithm of zero would give minus infinity.
  EXPECT_NEAR(r.stats.levels[0], -180.0f, 1e-3);
}

TEST(ReplaySuppressor, GivesBackTheFirstStagesFramesAndProbabilitiesInOrder) {
  Home home;
  std::vector<float> frames(480 * 3);
  for (std::size_t n = 0; n < frames.size(); ++n) frames[n] = float(n);
  const std::vector<fs::path> rnn = {home.root() / "o.rnn0", home.root() / "o.rnn1"};
  write_f32(rnn[0], std::span<const float>(frames).first(960));
  write_f32(rnn[1], std::span<const float>(frames).subspan(960));
  // Three frames lie over two files, so the third call has to move on to the second file. The
  // latency of 960 is passed through as given.
  auto replay = replay_suppressor(rnn, std::make_shared<const std::vector<float>>(std::vector<float>{0.1f, 0.7f, 0.3f}), 960);
  EXPECT_EQ(replay.latency, 960);
  // The replay ignores its input; a constant 5 would show if it leaked into the output.
  const std::vector<float> ignored(480, 5.0f);
  std::vector<float> out(480);
  const float expected[] = {0.1f, 0.7f, 0.3f};
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(replay.process(ignored, out), expected[k]);
    EXPECT_EQ(out, std::vector<float>(frames.begin() + 480 * k, frames.begin() + 480 * (k + 1)));
  }
  // Running out of frames is an error rather than silence, so the replay must be called once per
  // frame, in order, and no further.
  EXPECT_THROW(replay.process(ignored, out), std::runtime_error);  // nothing left to give back
}

TEST(FramePass, ReplayOfTheFirstStageIsTheLiveSuppressor) {
  // One range run ahead by the first stage and replayed gives the frame pass exactly what
  // the suppressor itself would have.
  Home home;
  auto x = low_noise(480 * 30 + 100, 27);
  const auto input = home.root() / "in.f32";
  write_f32(input, x);
  // Each call makes a new suppressor that counts from frame 0; sharing one would shift the pattern
  // of the second run. The probabilities lie on both sides of 0.5, so the mix keeps changing.
  auto make = [] { return scripted_suppressor([](std::uint64_t k) { return k % 3 ? 0.9f : 0.1f; }, 0.25f, 100); };
  auto pass = [&](const fs::path& pass1, NoiseSuppressor suppressor) {
    FramePassJob job;
    job.input = input;
    job.pass1 = pass1;
    job.strength = 0.5f;
    job.delay = 100;
    job.length = x.size();
    auto stats = frame_pass(job, std::move(suppressor), {});
    EXPECT_TRUE(stats.ok());
    return std::make_pair(read_f32(pass1), stats.ok() ? stats->probabilities : std::vector<float>{});
  };
  // 14500 samples are 31 frames and so one worker, which starts at frame 0 without warm-up. That
  // is why the comparison below can be exact; with several ranges each filter would start from
  // rest at a different place.
  const auto layout = worker_layout(x.size(), 8);
  ChunkWork work;
  work.rnn = rnn_paths(home.root() / "out.f32", layout.workers);
  work.suppressor = make;
  auto first = parallel_denoise(input, 1, layout, work, {});
  ASSERT_TRUE(first.ok());
  const auto live = pass(home.root() / "live.pass1", make());
  const auto replayed = pass(home.root() / "replay.pass1",
                             replay_suppressor(work.rnn, std::make_shared<const std::vector<float>>(first->probabilities), 0));
  EXPECT_EQ(replayed.second, live.second);
  EXPECT_EQ(replayed.first, live.first);
}

}  // namespace
}  // namespace snipora::voice::testing
