// Real speech in pink noise at 5 dB SNR through the real libraries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "voice/clean_voice.h"
#include "voice/final_pass.h"
#include "voice/first_stage.h"
#include "voice_fixtures.h"

namespace snipora::voice::testing {
namespace {
namespace fs = std::filesystem;

double db(double power) { return 10.0 * std::log10(std::max(power, 1e-20)); }

// Mean power of `x` over the 10 ms frames the mask selects.
double masked_power(std::span<const float> x, const std::vector<bool>& mask) {
  double sum = 0;
  std::size_t count = 0;
  for (std::size_t k = 0; k < mask.size(); ++k) {
    if (!mask[k]) continue;
    for (std::size_t i = k * kFrame; i < std::min(x.size(), (k + 1) * kFrame); ++i) sum += double(x[i]) * x[i];
    count += kFrame;
  }
  return count ? sum / double(count) : 0;
}

double masked_mean(std::span<const float> p, const std::vector<bool>& mask) {
  double sum = 0;
  std::size_t count = 0;
  for (std::size_t k = 0; k < std::min(p.size(), mask.size()); ++k)
    if (mask[k]) {
      sum += p[k];
      ++count;
    }
  return count ? sum / double(count) : 0;
}

// Spoken sentences at -18 dB over their voiced frames with pink noise 5 dB below, the
// sentences said `repeats` times over fresh noise; with the frames of speech and the frames
// of the pauses well away from any speech.
struct NoisySpeech {
  std::vector<float> speech, mix;
  std::vector<bool> voiced, pause;
};

NoisySpeech make_noisy_speech(const fs::path& dir, int repeats) {
  NoisySpeech f;
  auto once = make_speech(dir);
  if (once.empty()) return f;
  for (int i = 0; i < repeats; ++i) f.speech.insert(f.speech.end(), once.begin(), once.end());
  auto noise = make_pink_noise(dir, double(f.speech.size()) / 48000.0 + 1);
  if (noise.size() < f.speech.size()) return {};
  const std::size_t frames = f.speech.size() / kFrame;
  f.voiced.assign(frames, false);
  f.pause.assign(frames, false);
  for (std::size_t k = 0; k < frames; ++k) {
    double p = 0;
    for (std::size_t i = k * kFrame; i < (k + 1) * kFrame; ++i) p += double(f.speech[i]) * f.speech[i];
    f.voiced[k] = db(p / kFrame) > -45;
  }
  for (std::size_t k = 0; k < frames; ++k) {
    bool near = false;
    for (std::size_t j = k >= 40 ? k - 40 : 0; j < std::min(frames, k + 40) && !near; ++j) near = f.voiced[j];
    f.pause[k] = !near && k > 100;  // the suppressors settle on the first second
  }
  double speech_power = masked_power(f.speech, f.voiced);
  const double scale = std::pow(10.0, (-18.0 - db(speech_power)) / 20.0);
  for (auto& s : f.speech) s = static_cast<float>(s * scale);
  speech_power = masked_power(f.speech, f.voiced);
  double noise_power = 0;
  for (std::size_t i = 0; i < f.speech.size(); ++i) noise_power += double(noise[i]) * noise[i];
  noise_power /= double(f.speech.size());
  const double noise_scale = std::sqrt(speech_power / noise_power / std::pow(10.0, 0.5));
  f.mix.resize(f.speech.size());
  for (std::size_t i = 0; i < f.mix.size(); ++i) f.mix[i] = f.speech[i] + static_cast<float>(noise[i] * noise_scale);
  return f;
}

// The suppressor alone over the recording, in `budget` parallel ranges: its joined output
// (16-bit range) and its probabilities.
struct Suppressed {
  std::vector<float> out, probabilities;
  int latency = 0;
};

Suppressed suppress(const fs::path& input, std::size_t length, unsigned budget,
                    std::uint64_t warmup = kSuppressorWarmupFrames) {
  const auto layout = worker_layout(length, budget);
  ChunkWork work;
  work.rnn = rnn_paths(input.parent_path() / ("out" + std::to_string(budget) + ".f32"), layout.workers);
  work.suppressor = make_rnnoise_suppressor;
  work.suppressor_warmup = warmup;
  auto r = parallel_denoise(input, 1, layout, work, {});
  Suppressed s;
  EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error());
  if (!r.ok()) return s;
  for (const auto& p : work.rnn) {
    auto part = read_f32(p);
    s.out.insert(s.out.end(), part.begin(), part.end());
    fs::remove(p);
  }
  s.probabilities = std::move(r->probabilities);
  s.latency = r->suppressor_latency;
  return s;
}

TEST(VoiceCleaningIntegration, SpeechInPinkNoiseComesOutCleaner) {
  if (!have_tools()) GTEST_SKIP() << "espeak-ng and sox are needed";
  Home home;
  auto f = make_noisy_speech(home.root() / "fixture", 1);
  ASSERT_GT(f.speech.size(), 48000u * 10);
  ASSERT_GT(std::count(f.pause.begin(), f.pause.end(), true), 150);
  const auto in = home.root() / "in.f32", out = home.root() / "out.f32";
  write_f32(in, f.mix);
  const double floor_in = db(masked_power(f.mix, f.pause)), speech_in = db(masked_power(f.speech, f.voiced));
  // RNNoise's picture of where the speech is drives the gate; the speexdsp fallback's is poorer.
  const double cleaner_by = have_rnnoise() ? 25 : 10, speech_within = have_rnnoise() ? 1.5 : 3;
  // Normal mode cleans with the enhancer; long mode with the suppressor and a measured delay.
  for (bool long_mode : {false, true}) {
    SCOPED_TRACE(long_mode ? "long mode" : "normal mode");
    ASSERT_TRUE(clean_voice(in, 1, out, long_mode, {}, 1.0f).ok());
    auto cleaned = read_f32(out);
    ASSERT_EQ(cleaned.size(), f.mix.size());
    float peak = 0;
    for (float s : cleaned) peak = std::max(peak, std::fabs(s));
    EXPECT_LE(peak, kCeiling);
    const double floor_out = db(masked_power(cleaned, f.pause)), speech_out = db(masked_power(cleaned, f.voiced));
    std::printf("%s (%s): noise between words %.1f -> %.1f dB, speech %.1f -> %.1f dB\n", long_mode ? "long" : "normal",
                suppressor_name(), floor_in, floor_out, speech_in, speech_out);
    EXPECT_LE(floor_out, floor_in - cleaner_by);
    EXPECT_NEAR(speech_out, speech_in, speech_within);
  }
  // The lag search on this recording finds the suppressor's declared latency.
  auto lag = measure_delay(in, 1, library_denoisers().suppressor());
  ASSERT_TRUE(lag.ok());
  EXPECT_NEAR(double(*lag), double(library_denoisers().suppressor().latency), 8.0);
}

TEST(VoiceCleaningIntegration, SpeechProbabilityIsLowBetweenWordsAndHighOnThem) {
  if (!have_tools()) GTEST_SKIP() << "espeak-ng and sox are needed";
  if (!have_rnnoise()) GTEST_SKIP() << "built without RNNoise (scripts/setup converts it)";
  Home home;
  auto f = make_noisy_speech(home.root() / "fixture", 1);
  ASSERT_FALSE(f.mix.empty());
  write_f32(home.root() / "in.f32", f.mix);
  auto s = suppress(home.root() / "in.f32", f.mix.size(), 8);
  const double silent = masked_mean(s.probabilities, f.pause), words = masked_mean(s.probabilities, f.voiced);
  std::printf("speech probability: %.3f between words, %.3f on words\n", silent, words);
  EXPECT_LT(silent, 0.2);
  EXPECT_GT(words, 0.8);
}

TEST(VoiceCleaningIntegration, ChunkedSuppressorMatchesOneSequentialRun) {
  if (!have_tools()) GTEST_SKIP() << "espeak-ng and sox are needed";
  if (!have_rnnoise()) GTEST_SKIP() << "built without RNNoise (scripts/setup converts it)";
  Home home;
  auto f = make_noisy_speech(home.root() / "fixture", 4);
  ASSERT_FALSE(f.mix.empty());
  const auto in = home.root() / "in.f32";
  write_f32(in, f.mix);
  const auto layout = worker_layout(f.mix.size(), 6);
  ASSERT_GE(layout.workers, 6u);
  const auto one = suppress(in, f.mix.size(), 1);
  ASSERT_EQ(one.out.size(), layout.frames * kFrame);

  // How far the joined ranges are from the single run, from the second range on (the first
  // is the single run's own start).
  struct Difference {
    double error_db, worst_range_db, mean_dp;
    double flips;  // share of frames whose gate decision (p >= 0.35) differs
  };
  auto compare = [&](const Suppressed& c) {
    Difference d{0, -1e9, 0, 0};
    double err = 0, power = 0;
    for (std::uint64_t s = layout.range; s < layout.frames; s += layout.range) {
      double e = 0, p = 0;
      for (std::size_t i = s * kFrame; i < std::min(layout.frames, s + layout.range) * kFrame; ++i) {
        const double diff = double(c.out[i]) - one.out[i];
        e += diff * diff;
        p += double(one.out[i]) * one.out[i];
      }
      err += e;
      power += p;
      d.worst_range_db = std::max(d.worst_range_db, db(e / p));
    }
    d.error_db = db(err / power);
    std::size_t n = 0, flips = 0;
    for (std::uint64_t k = layout.range; k < layout.frames; ++k, ++n) {
      d.mean_dp += std::fabs(c.probabilities[k] - one.probabilities[k]);
      flips += (c.probabilities[k] >= 0.35f) != (one.probabilities[k] >= 0.35f);
    }
    d.mean_dp /= double(n);
    d.flips = double(flips) / double(n);
    return d;
  };
  const auto chunked = compare(suppress(in, f.mix.size(), 6));
  const auto cold = compare(suppress(in, f.mix.size(), 6, 0));
  std::printf("chunked against sequential, %u ranges of %llu frames: %.1f dB (worst range %.1f dB), mean |dp| %.4f, "
              "gate flips %.2f%%; without warm-up %.1f dB, mean |dp| %.4f, gate flips %.2f%%\n",
              layout.workers, static_cast<unsigned long long>(layout.range), chunked.error_db, chunked.worst_range_db,
              chunked.mean_dp, 100 * chunked.flips, cold.error_db, cold.mean_dp, 100 * cold.flips);
  EXPECT_LE(chunked.error_db, -40);
  EXPECT_LE(chunked.worst_range_db, -38);
  EXPECT_LE(chunked.mean_dp, 0.006);
  EXPECT_LE(chunked.flips, 0.01);
  // The warm-up is what brings the ranges together.
  EXPECT_GE(cold.error_db - chunked.error_db, 6);
}

}  // namespace
}  // namespace snipora::voice::testing
