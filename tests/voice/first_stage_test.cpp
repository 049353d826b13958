// The enhancer and the suppressor over parallel ranges of frames, and the suppressor's delay
// in long mode.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "voice/first_stage.h"
#include "voice_fixtures.h"

namespace snipora::voice::testing {
namespace {
namespace fs = std::filesystem;

// Checks how a recording is cut into ranges of frames, what one worker writes for its range, how
// the joined ranges and the errors of several workers come back, and how a suppressor's lag is
// measured. Inputs are low noise written to a temporary home as raw floats, and scripted denoisers
// with a known gain and delay stand where the real ones go, so the expected samples can be
// computed from the high-passed input. Ranges are counted in frames of 480 samples; a worker
// starts before its range to warm up and discards that part.
struct LayoutCase {
  std::uint64_t length;
  unsigned budget;
  std::uint64_t frames;
  unsigned workers;
  std::uint64_t range;
};

TEST(WorkerLayout, OneWorkerPerThousandFramesUpToTheBudget) {
  // Frames are the length divided by 480, rounded up; workers are whole thousands of frames, at
  // least one and at most the budget; the range is frames over workers, rounded up. 2000 * 480 + 1
  // samples make 2001 frames, two workers and a range of 1001, which leaves 1000 frames for the
  // second.
  const LayoutCase cases[] = {
      {0, 8, 1, 1, 1},                     // an empty recording still has one frame
      {1, 8, 1, 1, 1},
      {1999 * 480, 8, 1999, 1, 1999},      // under 20 s: one worker
      {2000 * 480, 8, 2000, 2, 1000},
      {2000 * 480 + 1, 8, 2001, 2, 1001},  // the last range is shorter
      {3000 * 480, 3, 3000, 3, 1000},
      {100000 * 480, 8, 100000, 8, 12500},
      {100000 * 480, 1, 100000, 1, 100000},
  };
  for (const auto& c : cases) {
    auto l = worker_layout(c.length, c.budget);
    EXPECT_EQ(l.frames, c.frames) << c.length;
    EXPECT_EQ(l.workers, c.workers) << c.length;
    EXPECT_EQ(l.range, c.range) << c.length;
  }
  // The warm-up is 150 frames and stops at the start of the recording: 1000 gives 850, while 100
  // gives 0 instead of wrapping round below zero in unsigned arithmetic.
  EXPECT_EQ(warmup_start(0), 0u);
  EXPECT_EQ(warmup_start(100), 0u);
  EXPECT_EQ(warmup_start(1000), 850u);
  // The budget depends on the machine, so just its bounds can be checked.
  EXPECT_GE(thread_budget(), 1u);
  EXPECT_LE(thread_budget(), 8u);
}

// Runs one worker of a layout with a recording enhancer of no delay.
struct Chunk {
  std::vector<std::vector<float>> seen;  // every frame the enhancer was given
  std::uint64_t counted = 0;
  Status result = ok_status();
};

// Calls denoise_chunk directly on the test's own thread. The context holds plain pointers to the
// work, the path and the counter, so these locals have to outlive the call.
Chunk run_chunk(const fs::path& input, const std::vector<fs::path>& den, unsigned index, std::uint64_t range,
                std::uint64_t frames) {
  Chunk c;
  std::atomic<std::uint64_t> counter{0};
  ChunkWork work;
  work.den = den;
  // The work holds a factory, not an enhancer. The callback refers to `c`, so an enhancer made
  // here must not be used after this function returns.
  work.enhancer = [&] {
    return delaying_enhancer(0, 1.0f, [&](std::span<const float> f) { c.seen.emplace_back(f.begin(), f.end()); });
  };
  ChunkContext ctx{&work, &input, 1, index, range, frames, &counter};
  c.result = denoise_chunk(ctx);
  c.counted = counter.load();
  return c;
}

TEST(DenoiseChunk, WorkerOneWarmsUpFromFrame850AndWritesItsOwnRange) {
  Home home;
  const auto input = home.root() / "in.f32";
  auto x = low_noise(3000 * 480, 7);
  write_f32(input, x);
  auto den = den_paths(home.root() / "out.f32", 3);
  auto c = run_chunk(input, den, 1, 1000, 3000);
  ASSERT_TRUE(c.result.ok()) << c.result.error();
  // 150 frames of warm-up and 1000 of its own: the enhancer is given them all, but the progress
  // counter moves just for the 1000 that are written.
  EXPECT_EQ(c.seen.size(), 1150u);
  EXPECT_EQ(c.counted, 1000u);
  // The worker's own filter starts from rest at frame 850.
  auto hp = high_passed(std::span<const float>(x).subspan(850 * 480));
  // Exact equality works because the expected signal is filtered from the same starting sample;
  // filtering the whole recording from 0 would give slightly different values.
  EXPECT_EQ(c.seen.front(), std::vector<float>(hp.begin(), hp.begin() + 480));
  auto written = read_f32(den[1]);
  ASSERT_EQ(written.size(), 1000u * 480);
  // `hp` begins at frame 850, so its frame 150 is frame 1000 of the recording, the first one this
  // worker owns.
  EXPECT_EQ(written, std::vector<float>(hp.begin() + 150 * 480, hp.begin() + 1150 * 480));
  EXPECT_FALSE(fs::exists(den[0]));
}

TEST(DenoiseChunk, FirstWorkerHasNoWarmUp) {
  Home home;
  const auto input = home.root() / "in.f32";
  auto x = low_noise(3000 * 480, 8);
  write_f32(input, x);
  auto den = den_paths(home.root() / "out.f32", 3);
  auto c = run_chunk(input, den, 0, 1000, 3000);
  ASSERT_TRUE(c.result.ok());
  EXPECT_EQ(c.seen.size(), 1000u);
  // Filtering the first range alone is enough: the filter's output does not depend on later
  // samples, and frame 0 has nothing before it to warm up on.
  auto hp = high_passed(std::span<const float>(x).first(1000 * 480));
  EXPECT_EQ(read_f32(den[0]), hp);
}

TEST(DenoiseChunk, EmptyRecordingWritesOneFrameOfSilence) {
  Home home;
  const auto input = home.root() / "in.f32";
  write_f32(input, {});
  auto den = den_paths(home.root() / "out.f32", 1);
  // One frame in one range is what worker_layout gives for a length of 0.
  auto c = run_chunk(input, den, 0, 1, 1);
  ASSERT_TRUE(c.result.ok());
  EXPECT_EQ(c.counted, 1u);
  EXPECT_EQ(read_f32(den[0]), std::vector<float>(480, 0.0f));
}

TEST(DenoiseChunk, LastFrameIsCompletedWithZeros) {
  Home home;
  const auto input = home.root() / "in.f32";
  auto x = low_noise(1000, 9);
  write_f32(input, x);
  auto den = den_paths(home.root() / "out.f32", 1);
  // 1000 samples are two full frames and 40 samples, so the third frame needs 440 zeros to reach
  // 1440.
  auto c = run_chunk(input, den, 0, 3, 3);
  ASSERT_TRUE(c.result.ok());
  // The zeros are added before the filter, not after it, so the end of the file holds the filter's
  // response to them rather than plain silence.
  auto padded = x;
  padded.resize(1440, 0.0f);
  EXPECT_EQ(read_f32(den[0]), high_passed(padded));
}

TEST(DenoiseChunk, SuppressorWarmsUpOnItsOwnAndFillsOnlyItsRange) {
  // Worker 1 of a 3000-frame, 3-worker run: the enhancer warms up from frame 850, the
  // suppressor (400 frames of warm-up) from 600; both write frames 1000 to 1999.
  Home home;
  const auto input = home.root() / "in.f32";
  auto x = low_noise(3000 * 480, 14);
  write_f32(input, x);
  std::size_t enhanced = 0, suppressed = 0;
  ChunkWork work;
  work.den = den_paths(home.root() / "out.f32", 3);
  work.enhancer = [&] { return delaying_enhancer(0, 1.0f, [&](std::span<const float>) { ++enhanced; }); };
  work.rnn = rnn_paths(home.root() / "out.f32", 3);
  work.suppressor = [&] {
    auto inner = scripted_suppressor([](std::uint64_t k) { return float(k) / 10000.0f; }, 0.5f);
    NoiseSuppressor s;
    s.latency = 960;
    // `inner` is local to the factory and is captured by value, since the returned suppressor
    // outlives it; the count is captured by reference and belongs to the test.
    s.process = [&, inner](std::span<const float> in, std::span<float> out) {
      ++suppressed;
      return inner.process(in, out);
    };
    return s;
  };
  work.suppressor_warmup = 400;
  std::atomic<std::uint64_t> counter{0};
  // The array covers the whole recording and is indexed by absolute frame. Filling it with -1,
  // which no probability can be, shows any write outside the worker's range.
  std::vector<float> probabilities(3000, -1.0f);
  ChunkReport report;
  ChunkContext ctx{&work, &input, 1, 1, 1000, 3000, &counter, probabilities.data(), &report};
  ASSERT_TRUE(denoise_chunk(ctx).ok());
  // Both run up to frame 1999: the enhancer from 850 is 1150 frames, the suppressor from 600 is
  // 1400.
  EXPECT_EQ(enhanced, 1150u);
  EXPECT_EQ(suppressed, 1400u);
  EXPECT_EQ(counter.load(), 1000u);  // frames, not frames times denoisers
  EXPECT_EQ(report.suppressor_latency, 960);
  for (std::size_t k = 0; k < 3000; ++k) {
    // The script numbers frames from the suppressor's own first call, at frame 600. Frame 1000 is
    // therefore its call 400 and must hold 0.04; a value stored without the warm-up offset would
    // land on the wrong frame.
    const float expected = k >= 1000 && k < 2000 ? float(k - 600) / 10000.0f : -1.0f;
    ASSERT_EQ(probabilities[k], expected) << k;
  }
  // One filter, started from rest at the worker's first frame, feeds both; the suppressor
  // sees the 16-bit range.
  auto hp = high_passed(std::span<const float>(x).subspan(600 * 480));
  auto den = read_f32(work.den[1]), rnn = read_f32(work.rnn[1]);
  ASSERT_EQ(den.size(), 1000u * 480);
  ASSERT_EQ(rnn.size(), 1000u * 480);
  for (std::size_t n = 0; n < den.size(); n += 97) {
    // `hp` starts at frame 600, so the range begins 400 frames into it. The step of 97 shares no
    // factor with 480, so the samples checked fall on varying positions within a frame.
    ASSERT_EQ(den[n], hp[400 * 480 + n]) << n;
    ASSERT_EQ(rnn[n], 0.5f * (hp[400 * 480 + n] * 32767.0f)) << n;
  }
}

TEST(ParallelDenoise, SuppressorProbabilitiesLandOnTheirOwnFrames) {
  // A suppressor without memory: the ranges joined are the single run, up to the filters'
  // own start.
  Home home;
  const auto input = home.root() / "in.f32";
  // 77 samples past 4000 frames make frame 4001. With a budget of 4 the ranges are 1001 frames
  // long and the last has 998.
  auto x = low_noise(4000 * 480 + 77, 15);
  write_f32(input, x);
  auto loudness = [] {
    NoiseSuppressor s;
    s.process = [](std::span<const float> in, std::span<float> out) {
      double sum = 0;
      for (std::size_t i = 0; i < in.size(); ++i) {
        // The sign is flipped so that the output cannot be mistaken for the input; the mean is
        // divided by 32767 to bring the 16-bit range back to a probability's scale.
        out[i] = -in[i];
        sum += std::fabs(in[i]);
      }
      return float(sum / double(in.size()) / 32767.0);
    };
    return s;
  };
  auto run = [&](unsigned budget) {
    const auto layout = worker_layout(x.size(), budget);
    ChunkWork work;
    // The budget is part of the file name, so the second run does not overwrite the first one's
    // files.
    work.rnn = rnn_paths(home.root() / ("out" + std::to_string(budget) + ".f32"), layout.workers);
    work.suppressor = loudness;
    auto r = parallel_denoise(input, 1, layout, work, {});
    EXPECT_TRUE(r.ok());
    std::vector<float> joined;
    // The paths are in worker order, so appending them restores the order of the recording.
    for (const auto& p : work.rnn) {
      auto part = read_f32(p);
      joined.insert(joined.end(), part.begin(), part.end());
    }
    return std::make_pair(r->probabilities, joined);
  };
  const auto [p1, out1] = run(1);
  const auto [p4, out4] = run(4);
  ASSERT_EQ(p1.size(), 4001u);
  ASSERT_EQ(p4.size(), p1.size());
  ASSERT_EQ(out4.size(), out1.size());
  // The runs agree closely but not exactly, because each later worker's filter started from rest
  // at its own warm-up. The output tolerance of 0.05 is on the 16-bit scale.
  for (std::size_t k = 0; k < p1.size(); ++k) ASSERT_NEAR(p4[k], p1[k], 1e-5f + 1e-4f * p1[k]) << k;
  for (std::size_t n = 0; n < out1.size(); n += 89) ASSERT_NEAR(out4[n], out1[n], 0.05f) << n;
}

TEST(ParallelDenoise, MixDelayIsTheEnhancersOwnLatency) {
  Home home;
  const auto input = home.root() / "in.f32";
  auto x = low_noise(2000 * 480, 10);
  write_f32(input, x);
  auto layout = worker_layout(x.size(), 8);
  ASSERT_EQ(layout.workers, 2u);
  auto den = den_paths(home.root() / "out.f32", layout.workers);
  std::vector<double> progress;
  std::mutex lock;
  ChunkWork work;
  work.den = den;
  work.enhancer = [] {
    return delaying_enhancer(733, 1.0f, [](std::span<const float>) {
      // At 300 microseconds a frame, a worker with 1000 frames takes at least 0.3 s, which leaves
      // time for progress calls during the run.
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    });
  };
  auto r = parallel_denoise(input, 1, layout, work, [&](double p) {
    // The lock keeps the vector whole whichever thread makes the call.
    std::lock_guard<std::mutex> g(lock);
    progress.push_back(p);
  });
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r->delay, 733u);
  EXPECT_TRUE(r->probabilities.empty());
  // The two files read back to back are the high-passed recording 733 samples late.
  auto a = read_f32(den[0]), b = read_f32(den[1]);
  ASSERT_EQ(a.size() + b.size(), x.size());
  auto hp = high_passed(x);
  // The first worker's filter starts at sample 0 just like `hp`, so these match exactly; the
  // second file starts at sample 480000 and is compared with a tolerance.
  for (std::size_t n : {733ul, 5000ul, 479999ul}) EXPECT_EQ(a[n], hp[n - 733]);
  for (std::size_t n : {1000ul, 200000ul}) EXPECT_NEAR(b[n], hp[480000 + n - 733], 1e-4);  // its own filter, warmed up
  ASSERT_FALSE(progress.empty());
  for (std::size_t i = 0; i < progress.size(); ++i) {
    // This stage ends at 0.55 of the total progress, and the value must not go backwards though
    // several workers advance it.
    EXPECT_LE(progress[i], 0.55);
    if (i) {
      EXPECT_GE(progress[i], progress[i - 1]);
    }
  }
}

struct FailureCase {
  const char* name;
  bool first_file_unwritable;
  const char* expected;
};

// The second worker fails in both cases. When the first one fails too, its error is the one
// returned; the text "boom" does not reach the caller in either case.
TEST(ParallelDenoise, LowestNumberedFailureWinsAndAThrowIsAStoppedThread) {
  const FailureCase cases[] = {
      {"second worker throws", false, "voice thread stopped"},
      {"first cannot write, second throws", true, "No such file or directory (os error 2)"},
  };
  for (const auto& c : cases) {
    Home home;
    const auto input = home.root() / "in.f32";
    std::vector<float> x(2000 * 480, 0.0f);
    // Sample 1500 * 480 lies in the range 1000 to 1999. A single jump to 100 passes the high-pass
    // filter almost whole and so exceeds the limit of 50 below.
    x[1500 * 480] = 100.0f;  // only the second worker's range holds the marker
    write_f32(input, x);
    auto layout = worker_layout(x.size(), 8);
    auto den = den_paths(home.root() / "out.f32", layout.workers);
    // The parent directory does not exist, so opening the file for writing fails.
    if (c.first_file_unwritable) den[0] = home.root() / "missing" / "x.den0";
    ChunkWork work;
    work.den = den;
    work.enhancer = [] {
      return delaying_enhancer(0, 1.0f, [](std::span<const float> f) {
        for (float v : f)
          if (std::fabs(v) > 50) throw std::runtime_error("boom");
      });
    };
    auto r = parallel_denoise(input, 1, layout, work, {});
    ASSERT_FALSE(r.ok()) << c.name;
    EXPECT_EQ(r.error(), c.expected) << c.name;
    if (!c.first_file_unwritable) {
      EXPECT_EQ(read_f32(den[0]).size(), 1000u * 480) << "the other worker ran to its end";
    }
  }
}

TEST(ParallelDenoise, EnhancerThatCannotBeMadeStopsOnlyThisRun) {
  Home home;
  const auto input = home.root() / "in.f32";
  write_f32(input, std::vector<float>(4800, 0.1f));
  auto layout = worker_layout(4800, 8);
  auto den = den_paths(home.root() / "out.f32", layout.workers);
  ChunkWork work;
  work.den = den;
  // The throw comes from the factory, before any frame is processed, and must end in the same
  // error as a throw while processing.
  work.enhancer = []() -> SpeechEnhancer { throw std::bad_alloc(); };
  auto r = parallel_denoise(input, 1, layout, work, {});
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "voice thread stopped");
}

// `delay` is what the suppressor really does to the sound and `declared` what it says of itself;
// they differ so that the result shows which one was used. A scale of 0 makes the recording
// silent.
struct LagCase {
  const char* name;
  int delay;
  int limit;
  std::size_t samples;
  float scale;
  std::uint64_t expected;
  int declared = 0;  // the suppressor's own latency
};

TEST(MeasureDelay, FindsTheSuppressorsLag) {
  // A lag that can be measured wins; otherwise the declared latency is taken, cut to the limit.
  // 98,400 samples are two seconds plus the limit of 2400, and that still counts as too short.
  const LagCase cases[] = {
      {"stand-in delaying 733", 733, kLagLimit, 3 * 48000, 0.3f, 733},
      {"no delay", 0, kLagLimit, 3 * 48000, 0.3f, 0},
      {"silent first minute", 733, kLagLimit, 3 * 48000, 0.0f, 0},
      {"too short to measure", 733, kLagLimit, 98'400, 0.3f, 0},
      {"a suppressor latency past 2400 widens the search", 3000, lag_limit(2500), 3 * 48000, 0.3f, 3000},
      {"the lag found wins over the declared one", 733, kLagLimit, 3 * 48000, 0.3f, 733, 960},
      {"silence takes the declared latency", 733, kLagLimit, 3 * 48000, 0.0f, 960, 960},
      {"too short takes the declared latency", 733, kLagLimit, 98'400, 0.3f, 960, 960},
      {"a declared latency past the limit is cut to it", 733, kLagLimit, 98'400, 0.3f, 2400, 5000},
  };
  for (const auto& c : cases) {
    Home home;
    const auto input = home.root() / "in.f32";
    write_f32(input, low_noise(c.samples, 11, c.scale));
    auto suppressor = scripted_suppressor([](std::uint64_t) { return 0.0f; }, 1.0f, c.delay);
    suppressor.latency = c.declared;
    auto lag = measure_delay(input, 1, suppressor, c.limit);
    ASSERT_TRUE(lag.ok()) << c.name;
    EXPECT_EQ(*lag, c.expected) << c.name;
  }
  // The limit is 2400 until the latency plus 960 exceeds it: 334 stays at 2400, 2500 gives 3460,
  // wide enough for the lag of 3000 above.
  EXPECT_EQ(lag_limit(334), 2400);
  EXPECT_EQ(lag_limit(2500), 3460);
}

TEST(MeasureDelay, LoudestTwoSecondsOfTheFirstMinuteAreUsed) {
  // Quiet noise first, a loud stretch at 3 s: the lag is read where the voice is.
  Home home;
  const auto input = home.root() / "in.f32";
  auto x = low_noise(8 * 48000, 12, 0.001f);
  auto loud = low_noise(3 * 48000, 13, 0.5f);
  std::copy(loud.begin(), loud.end(), x.begin() + 3 * 48000);
  write_f32(input, x);
  // The suppressor gives nothing for the quiet first 3 s, so only the loud window can show
  // its 500-sample lag.
  auto make = [] {
    auto inner = scripted_suppressor([](std::uint64_t) { return 0.0f; }, 1.0f, 500);
    // The count is shared so that copies of the callable go on from the same frame, and because a
    // lambda that is not mutable cannot change its own captured values.
    auto frame = std::make_shared<std::uint64_t>(0);
    NoiseSuppressor s;
    s.process = [inner, frame](std::span<const float> in, std::span<float> out) {
      float p = inner.process(in, out);
      // 300 frames are 3 s, counted from the suppressor's first call. Fed just a two-second
      // window, it would mute all 200 frames and no lag could be found, so the sound before the
      // window has to pass through it too.
      if ((*frame)++ < 300) std::fill(out.begin(), out.end(), 0.0f);
      return p;
    };
    return s;
  };
  auto r = measure_delay(input, 1, make());
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(*r, 500u);
  // A file that cannot be opened is an error, unlike silence or a short recording, which still
  // give a lag.
  auto missing = measure_delay(home.root() / "none.f32", 1, scripted_suppressor([](std::uint64_t) { return 0.0f; }));
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "No such file or directory (os error 2)");
}

}  // namespace
}  // namespace snipora::voice::testing
