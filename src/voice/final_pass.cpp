/*
 * Turns the frame pass's mono result into the finished recording and works out the settings for
 * it. The reference level gives the make-up gain, and the frame probabilities give the mask that
 * opens the gate. final_pass then sends each sample through gate, level rider, gain and limiter in
 * that order, carrying their state across blocks. The limiter holds samples back to see peaks
 * coming, so it must be drained after the last block.
 */
#include "voice/final_pass.h"

#include <algorithm>
#include <cmath>

namespace snipora::voice {

double speech_reference_level(std::span<const float> levels, std::span<const float> probabilities) {
  const std::size_t n = probabilities.size();
  std::vector<float> chosen;
  for (std::size_t i = 0; i < levels.size(); ++i) {
    // Written as a negated comparison so that a NaN level is dropped too.
    if (!(levels[i] > -55.0f)) continue;
    // One level spans 40 probability frames: level 2 covers frames 80 to 119, cut short at the end
    // of the recording.
    const std::size_t from = 40 * i, to = std::min(from + 40, n);
    if (from >= to) continue;
    double sum = 0;
    for (std::size_t k = from; k < to; ++k) sum += probabilities[k];
    if (sum / static_cast<double>(to - from) > 0.5) chosen.push_back(levels[i]);
  }
  // With no block judged to be speech, all levels above -55 dB count. If there are none either,
  // -16 makes the make-up gain exactly 1.
  if (chosen.empty())
    for (float l : levels)
      if (l > -55.0f) chosen.push_back(l);
  if (chosen.empty()) return -16.0;
  std::sort(chosen.begin(), chosen.end());
  // Ten sorted levels give index 6, the seventh lowest; a single level gives index 0.
  const std::size_t at = std::min(chosen.size() - 1, static_cast<std::size_t>(static_cast<double>(chosen.size()) * 0.6));
  return chosen[at];
}

double makeup_gain(double reference_db) {
  // A reference of -30 dB asks for +14 dB, a factor of about 5; -50 dB would ask for +34 and is
  // held at +24.
  const double g = std::clamp(-16.0 - reference_db, -12.0, 24.0);
  return std::pow(10.0, g / 20.0);
}

std::vector<std::uint8_t> speech_mask(std::span<const float> probabilities) {
  const std::size_t n = probabilities.size();
  std::vector<std::uint8_t> mask(n + 1, 0);
  for (std::size_t k = 0; k < n; ++k) {
    if (!(probabilities[k] >= 0.35f)) continue;
    // Speech in frame 20 opens entries 5 to 25 inclusive. `to` may equal n, which is why the mask
    // has one entry more than there are frames.
    const std::size_t from = k > 15 ? k - 15 : 0, to = std::min(k + 5, n);
    std::fill(mask.begin() + static_cast<long>(from), mask.begin() + static_cast<long>(to) + 1, 1);
  }
  return mask;
}

// Queues a sample with the gain that would bring it down to the ceiling: 1.5 needs about 0.594.
// Older entries with an equal or larger gain are dropped, since they leave the window first and
// can no longer be its minimum. So the front of `needed` is always the strictest gain.
void Limiter::push(double z, std::vector<float>& output) {
  const double q = std::fabs(z) > kCeiling ? kCeiling / std::fabs(z) : 1.0;
  while (!needed.empty() && needed.back().second >= q) needed.pop_back();
  needed.emplace_back(in, q);
  delay.push_back(static_cast<float>(z));
  ++in;
  if (in > kLookAhead) step(output);
}

void Limiter::step(std::vector<float>& output) {
  while (!needed.empty() && needed.front().first < out) needed.pop_front();
  const double a = needed.empty() ? 1.0 : needed.front().second;
  constexpr double release = 0.99973965;
  // The gain drops at once when a peak enters the window, up to 240 samples before that peak is
  // output, and recovers slowly. It never exceeds `a`, so the clamp below only has rounding to
  // catch.
  gain = a < gain ? a : gain * release + a * (1 - release);
  float x = 0;
  if (!delay.empty()) {
    x = delay.front();
    delay.pop_front();
  }
  output.push_back(std::clamp(static_cast<float>(x * gain), -kCeiling, kCeiling));
  ++out;
}

Status final_pass(const FinalPassJob& job, const Progress& progress) {
  SNIPORA_TRY(reader, open_raw_frames(job.pass1, 1));
  SNIPORA_TRY(writer, RawWriter::create(job.output));
  constexpr double open_step = 0.0051947832, close_step = 0.00041657686;
  constexpr double power_step = 0.000083327293;
  constexpr double fall_step = 0.00017356873, rise_step = 0.000052094460;
  const std::size_t n = job.mask.empty() ? 0 : job.mask.size() - 1;
  const double R = job.reference, G = job.gain;
  double v = (!job.mask.empty() && job.mask[0]) ? 1.0 : kFloor;
  // The running power starts at the reference itself, so the rider begins with no correction.
  double U = std::pow(std::pow(10.0, R / 20.0), 2.0);
  double W = 1.0;
  Limiter limiter;
  std::vector<float> samples, out;
  out.reserve(48512);
  std::uint64_t c = 0;
  const double denom = static_cast<double>(std::max<std::uint64_t>(job.length, 1));
  while (true) {
    SNIPORA_TRY(any, read_mono_block(reader, samples));
    if (!any) break;
    for (float x : samples) {
      // The mask is read one frame ahead: samples 0 to 479 use entry 1. The last frame lands on
      // the extra entry n. An empty mask leaves the gate open.
      const bool m = n == 0 || job.mask[std::min<std::uint64_t>(n, (c + kFrame) / kFrame)] != 0;
      const double t = m ? 1.0 : kFloor;
      v = v + (t - v) * (t > v ? open_step : close_step);
      const double y = x * v;
      // Only speech updates the power; otherwise pauses would pull it down and the rider would
      // raise what follows.
      if (m) U = U + (y * y - U) * power_step;
      // Half the distance to the reference is corrected: 6 dB too quiet gives +3 dB. The 1e-12
      // keeps log10 away from zero.
      const double d = std::clamp((R - 10.0 * std::log10(std::max(U, 1e-12))) * 0.5, -5.0, 4.0);
      const double r = std::pow(10.0, d / 20.0);
      W = W + (r - W) * (r < W ? fall_step : rise_step);
      limiter.push(G * (y * W), out);
      ++c;
    }
    if (auto w = write_samples(writer, out); !w) return w;
    out.clear();
    if (progress) progress(job.base + (1 - job.base) * (0.6 + 0.4 * (static_cast<double>(c) / denom)));
  }
  while (limiter.out < limiter.in) limiter.step(out);
  // The loop above has emptied the look-ahead, so the output has as many samples as were read.
  if (auto w = write_samples(writer, out); !w) return w;
  return writer.flush();
}

}  // namespace snipora::voice
