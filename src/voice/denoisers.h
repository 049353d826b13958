#pragma once
// The two denoisers of voice cleaning, each behind a plain record of functions so the
// passes never know which library (or test double) does the work. Both take and give
// frames of 480 samples at 48 kHz.
#include <functional>
#include <span>

namespace snipora::voice {

constexpr int kFrame = 480;

// The heavy first-stage cleaner. Input and output are full scale (-1..1); the output lags
// the input by `latency` samples, which becomes the mix delay.
struct SpeechEnhancer {
  std::function<void(std::span<const float> in, std::span<float> out)> process;
  int latency = 0;
};

// The per-frame suppressor of the frame pass. Samples are in the 16-bit range (times 32767);
// the return value is the frame's speech probability, 0..1. Its output lags its input by
// `latency` samples.
struct NoiseSuppressor {
  std::function<float(std::span<const float> in, std::span<float> out)> process;
  int latency = 0;
};

// How a cleaning makes its denoisers: one enhancer per worker, one suppressor per pass.
struct DenoiserMakers {
  std::function<SpeechEnhancer()> enhancer;
  std::function<NoiseSuppressor()> suppressor;
};

// WebRTC audio processing noise suppression as the enhancer.
SpeechEnhancer make_webrtc_enhancer();
// The speexdsp preprocessor (denoise and speech probability) as the suppressor.
NoiseSuppressor make_speex_suppressor();
// RNNoise 0.2, when the build has it (see rnnoise_module.h); the speexdsp one otherwise.
NoiseSuppressor make_rnnoise_suppressor();
bool have_rnnoise();
// The suppressor the real libraries use: "RNNoise" or "libspeexdsp".
const char* suppressor_name();

// The real libraries.
DenoiserMakers library_denoisers();

}  // namespace snipora::voice
