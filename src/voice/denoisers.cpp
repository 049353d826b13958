/*
 * Wraps WebRTC's audio processing and the speexdsp preprocessor as records holding a process
 * function and a latency. Each maker builds a new library instance, and the function holds shared
 * ownership of it, so copies of a record share one adaptive state, freed with the last copy. A
 * record therefore serves one stream, frame after frame, while parallel workers each call the
 * maker for their own. Failure to create an instance is thrown, not returned.
 */
#include "voice/denoisers.h"

#include <speex/speex_preprocess.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

#include "webrtc/modules/audio_processing/include/audio_processing.h"

namespace snipora::voice {
namespace {

// Measured with a broadband signal through one instance: the band-splitting filters and
// the suppressor's analysis window together hold the output back by this many samples.
constexpr int kWebrtcLatency = 334;
// Measured the same way: the preprocessor gives back the frame before the one it was fed.
constexpr int kSpeexLatency = 480;

struct ApmDeleter {
  void operator()(webrtc::AudioProcessing* apm) const { delete apm; }
};

struct SpeexDeleter {
  void operator()(SpeexPreprocessState* st) const { speex_preprocess_state_destroy(st); }
};

}  // namespace

SpeechEnhancer make_webrtc_enhancer() {
  std::shared_ptr<webrtc::AudioProcessing> apm(webrtc::AudioProcessing::Create(), ApmDeleter{});
  if (!apm) throw std::runtime_error("could not create the speech enhancer");
  apm->high_pass_filter()->Enable(false);
  apm->echo_cancellation()->Enable(false);
  apm->gain_control()->Enable(false);
  apm->level_estimator()->Enable(false);
  apm->voice_detection()->Enable(false);
  apm->noise_suppression()->set_level(webrtc::NoiseSuppression::kVeryHigh);
  apm->noise_suppression()->Enable(true);
  SpeechEnhancer e;
  e.latency = kWebrtcLatency;
  e.process = [apm](std::span<const float> in, std::span<float> out) {
    const webrtc::StreamConfig config(48000, 1);
    const float* src[1] = {in.data()};
    float* dst[1] = {out.data()};
    // ProcessStream takes its sample count from config (10 ms, 480 samples), not from the spans,
    // so a shorter span would be read or written past its end.
    if (in.size() != static_cast<size_t>(kFrame) || out.size() != static_cast<size_t>(kFrame))
      throw std::runtime_error("speech enhancer frame of the wrong size");
    if (apm->ProcessStream(src, config, config, dst) != webrtc::AudioProcessing::kNoError)
      throw std::runtime_error("speech enhancer failed");
  };
  return e;
}

NoiseSuppressor make_speex_suppressor() {
  std::shared_ptr<SpeexPreprocessState> st(speex_preprocess_state_init(kFrame, 48000), SpeexDeleter{});
  if (!st) throw std::runtime_error("could not create the noise suppressor");
  int on = 1;
  speex_preprocess_ctl(st.get(), SPEEX_PREPROCESS_SET_DENOISE, &on);
  int off = 0;
  speex_preprocess_ctl(st.get(), SPEEX_PREPROCESS_SET_AGC, &off);
  speex_preprocess_ctl(st.get(), SPEEX_PREPROCESS_SET_DEREVERB, &off);
  // Its output is the cleaned voice of long recordings: suppress harder than the default -15 dB.
  int suppress = -30;
  speex_preprocess_ctl(st.get(), SPEEX_PREPROCESS_SET_NOISE_SUPPRESS, &suppress);
  NoiseSuppressor s;
  s.latency = kSpeexLatency;
  // One scratch frame is reused by every call, since the library works in place on 16-bit samples;
  // calls on one suppressor must not overlap.
  auto buffer = std::make_shared<std::vector<std::int16_t>>(kFrame);
  s.process = [st, buffer](std::span<const float> in, std::span<float> out) -> float {
    auto& b = *buffer;
    size_t n = std::min({in.size(), out.size(), b.size()});
    for (size_t i = 0; i < n; ++i) {
      float v = in[i];
      // This has to come before the clamp: a NaN passes through std::clamp, and lround has no
      // defined result for it. Infinities become silence too, not full scale.
      if (!std::isfinite(v)) v = 0;
      b[i] = static_cast<std::int16_t>(std::lround(std::clamp(v, -32768.0f, 32767.0f)));
    }
    // The library handles kFrame samples whatever n is, so a short input is completed with zeros
    // instead of the tail of the previous frame.
    std::fill(b.begin() + static_cast<long>(n), b.end(), 0);
    speex_preprocess_run(st.get(), b.data());
    // The library reports a whole percentage: 73 becomes 0.73.
    std::int32_t prob = 0;
    speex_preprocess_ctl(st.get(), SPEEX_PREPROCESS_GET_PROB, &prob);
    for (size_t i = 0; i < n; ++i) out[i] = b[i];
    return std::clamp(static_cast<float>(prob) / 100.0f, 0.0f, 1.0f);
  };
  return s;
}

DenoiserMakers library_denoisers() {
  DenoiserMakers m;
  m.enhancer = make_webrtc_enhancer;
  // Chosen once, when the makers are put together, so all workers and the later passes get the
  // same kind of suppressor.
  m.suppressor = have_rnnoise() ? make_rnnoise_suppressor : make_speex_suppressor;
  return m;
}

}  // namespace snipora::voice
