/*
 * Cleans a raw recording into one mono file and collects speech probabilities and loudness levels
 * on the way. frame_pass high-passes each block and cuts it into frames; denoise_frame cleans a
 * frame, and mix_frame blends it with the delayed dry samples into a buffer that is measured,
 * written and cleared once per block. The output is as long as the input, because the dry samples
 * left at the end make up for the cleaned ones dropped at the start.
 */
#include "voice/frame_pass.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace snipora::voice {

bool FrameStream::read_frame(std::span<float> out) {
  while (true) {
    if (!current_) {
      if (next_ >= paths_.size()) return false;
      auto opened = open_raw_frames(paths_[next_++], 1);
      if (!opened) return false;
      current_.emplace(std::move(opened.value()));
    }
    auto got = current_->read(bytes_.data(), bytes_.size());
    if (got && *got == bytes_.size()) {
      for (int i = 0; i < kFrame; ++i) out[static_cast<std::size_t>(i)] = sample_at(bytes_.data() + 4 * i);
      return true;
    }
    // The file is used up (or unreadable): the next frame comes from the following file.
    current_.reset();
    // Only a clean end of file goes straight on to the next file. A partial frame or a read error
    // fails this call, and the next call starts on the following file.
    if (got && *got == 0) continue;
    return false;
  }
}

NoiseSuppressor replay_suppressor(std::vector<std::filesystem::path> rnn,
                                  std::shared_ptr<const std::vector<float>> probabilities, int latency) {
  // std::function copies its captures, so the shared pointers let copies of the suppressor share
  // one position in the files and probabilities.
  auto stream = std::make_shared<FrameStream>(std::move(rnn));
  auto next = std::make_shared<std::size_t>(0);
  NoiseSuppressor s;
  s.latency = latency;
  s.process = [stream, probabilities, next](std::span<const float>, std::span<float> out) -> float {
    if (!stream->read_frame(out)) throw std::runtime_error("the noise suppressor's output could not be read back");
    const std::size_t k = (*next)++;
    return k < probabilities->size() ? (*probabilities)[k] : 0.0f;
  };
  return s;
}

float denoise_frame(FrameState& state, std::span<const float> in, std::span<float> cleaned) {
  for (int i = 0; i < kFrame; ++i) state.scaled[i] = in[i] * 32767.0f;
  float p = state.suppressor.process(state.scaled, state.denoised);
  for (int i = 0; i < kFrame; ++i) cleaned[i] = state.denoised[i] / 32767.0f;
  // The suppressor has to run even when its samples are replaced, since p comes from it. One
  // sample out of bounds rejects the whole stream frame.
  if (state.stream && state.stream->read_frame(state.from_stream)) {
    bool sound = std::all_of(state.from_stream.begin(), state.from_stream.end(),
                             [](float v) { return std::isfinite(v) && std::fabs(v) < 8.0f; });
    if (sound) std::copy(state.from_stream.begin(), state.from_stream.end(), cleaned.begin());
  }
  return p;
}

void mix_frame(MixState& st, std::span<const float> x, std::span<const float> g, float p) {
  st.probabilities.push_back(p);
  const float a = p < 0.5f ? 1.0f : st.strength;
  st.dry.insert(st.dry.end(), x.begin(), x.end());
  for (float gi : g) {
    // The level glides towards its target with a time constant of about 960 samples, which avoids
    // clicks when p crosses 0.5. With strength 0, one 480-sample speech frame takes it from 1 to
    // about 0.61.
    st.level = st.level + (a - st.level) * kMixStep;
    // The first D cleaned samples are only the denoiser's delay and are dropped; after that,
    // cleaned sample D + n meets dry sample n.
    if (st.seen >= st.delay) {
      float h = 0;
      if (!st.dry.empty()) {
        h = st.dry.front();
        st.dry.pop_front();
      }
      st.out.push_back(gi * st.level + (1 - st.level) * h);
    }
    ++st.seen;
  }
}

namespace {

struct Loudness {
  double sum = 0;
  std::uint32_t count = 0;
  void add(std::span<const float> samples, std::vector<float>& levels) {
    for (float s : samples) {
      sum += static_cast<double>(s) * s;
      if (++count == 19200) {
        // The 1e-9 floor keeps log10 finite: digital silence reads -180 dB. Samples short of a
        // full 19,200 give no level.
        levels.push_back(static_cast<float>(20.0 * std::log10(std::max(std::sqrt(sum / 19200.0), 1e-9))));
        sum = 0;
        count = 0;
      }
    }
  }
};

}  // namespace

Result<FrameStats> frame_pass(const FramePassJob& job, NoiseSuppressor suppressor, const Progress& progress) {
  SNIPORA_TRY(reader, open_raw_frames(job.input, job.channels));
  SNIPORA_TRY(writer, RawWriter::create(job.pass1));
  FrameState fs;
  fs.suppressor = std::move(suppressor);
  if (!job.den.empty()) fs.stream.emplace(job.den);
  MixState mix;
  mix.strength = std::clamp(job.strength, 0.0f, 1.0f);
  // NaN passes through std::clamp unchanged and would spread through the level into the output, so
  // it counts as 0.
  if (std::isnan(job.strength)) mix.strength = 0;
  mix.delay = job.delay;
  mix.out.reserve(48000 + kFrame);
  Loudness loud;
  FrameStats stats;
  HighPass80 hp;
  std::vector<float> mono, frame, cleaned(kFrame);
  frame.reserve(kFrame);
  std::uint64_t read_so_far = 0;
  const double denom = static_cast<double>(std::max<std::uint64_t>(job.length, 1));
  while (true) {
    SNIPORA_TRY(any, read_mono_block(reader, mono));
    if (!any) break;
    for (float x : mono) {
      frame.push_back(hp.step(x));
      if (frame.size() == static_cast<std::size_t>(kFrame)) {
        float p = denoise_frame(fs, frame, cleaned);
        mix_frame(mix, frame, cleaned, p);
        frame.clear();
      }
    }
    read_so_far += mono.size();
    loud.add(mix.out, stats.levels);
    if (auto w = write_samples(writer, mix.out); !w) return w.take_error();
    mix.out.clear();
    if (progress) progress(job.base + 0.6 * (1 - job.base) * (static_cast<double>(read_so_far) / denom));
  }
  if (!frame.empty()) {
    const std::size_t k = frame.size();
    // The denoisers need a whole frame, so the tail is padded with zeros, but only its k real
    // samples are mixed.
    std::vector<float> padded(frame);
    padded.resize(kFrame, 0.0f);
    float p = denoise_frame(fs, padded, cleaned);
    mix_frame(mix, std::span<const float>(frame).first(k), std::span<const float>(cleaned).first(k), p);
  }
  // The last D dry samples have no cleaned partner; they go out unchanged.
  mix.out.insert(mix.out.end(), mix.dry.begin(), mix.dry.end());
  mix.dry.clear();
  loud.add(mix.out, stats.levels);
  if (auto w = write_samples(writer, mix.out); !w) return w.take_error();
  if (auto f = writer.flush(); !f) return f.take_error();
  stats.probabilities = std::move(mix.probabilities);
  return stats;
}

}  // namespace snipora::voice
