// Real speech in pink noise at 5 dB SNR through the real libraries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "voice/clean_voice.h"
#include "voice/final_pass.h"
#include "voice_fixtures.h"

namespace snipora::voice::testing {
namespace {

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

TEST(VoiceCleaningIntegration, SpeechInPinkNoiseComesOutCleaner) {
  if (!have_tools()) GTEST_SKIP() << "espeak-ng and sox are needed";
  snipora::testing::TempHome home;
  auto speech = make_speech(home.root / "fixture");
  ASSERT_GT(speech.size(), 48000u * 10);
  auto noise = make_pink_noise(home.root / "fixture", double(speech.size()) / 48000.0 + 1);
  ASSERT_GE(noise.size(), speech.size());

  // Frames of speech, and the frames of the pauses well away from any speech.
  const std::size_t frames = speech.size() / kFrame;
  std::vector<bool> voiced(frames), pause(frames);
  for (std::size_t k = 0; k < frames; ++k) {
    double p = 0;
    for (std::size_t i = k * kFrame; i < (k + 1) * kFrame; ++i) p += double(speech[i]) * speech[i];
    voiced[k] = db(p / kFrame) > -45;
  }
  for (std::size_t k = 0; k < frames; ++k) {
    bool near = false;
    for (std::size_t j = k >= 40 ? k - 40 : 0; j < std::min(frames, k + 40) && !near; ++j) near = voiced[j];
    pause[k] = !near && k > 100;  // the suppressors settle on the first second
  }
  ASSERT_GT(std::count(pause.begin(), pause.end(), true), 150);

  // Speech at an everyday level (-18 dB over its voiced frames), noise 5 dB below it.
  double speech_power = masked_power(speech, voiced);
  const double scale = std::pow(10.0, (-18.0 - db(speech_power)) / 20.0);
  for (auto& s : speech) s = static_cast<float>(s * scale);
  speech_power = masked_power(speech, voiced);
  double noise_power = 0;
  for (std::size_t i = 0; i < speech.size(); ++i) noise_power += double(noise[i]) * noise[i];
  noise_power /= double(speech.size());
  const double noise_scale = std::sqrt(speech_power / noise_power / std::pow(10.0, 0.5));
  std::vector<float> mix(speech.size());
  for (std::size_t i = 0; i < mix.size(); ++i) mix[i] = speech[i] + static_cast<float>(noise[i] * noise_scale);

  const auto in = home.root / "in.f32", out = home.root / "out.f32";
  write_f32(in, mix);
  ASSERT_TRUE(clean_voice(in, 1, out, false, {}, 1.0f).ok());
  auto cleaned = read_f32(out);
  ASSERT_EQ(cleaned.size(), mix.size());

  float peak = 0;
  for (float s : cleaned) peak = std::max(peak, std::fabs(s));
  EXPECT_LE(peak, kCeiling);

  const double floor_in = db(masked_power(mix, pause)), floor_out = db(masked_power(cleaned, pause));
  const double speech_in = db(masked_power(speech, voiced)), speech_out = db(masked_power(cleaned, voiced));
  std::printf("noise floor %.1f -> %.1f dB, speech %.1f -> %.1f dB\n", floor_in, floor_out, speech_in, speech_out);
  EXPECT_LE(floor_out, floor_in - 10);
  EXPECT_NEAR(speech_out, speech_in, 3);
}

}  // namespace
}  // namespace snipora::voice::testing
