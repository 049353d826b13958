// RNNoise 0.2 as the frame pass's suppressor, when set-up converted its module; the build
// falls back to the speexdsp preprocessor without it.
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

#include "voice/denoisers.h"
#if SNIPORA_HAS_RNNOISE
#include "voice/rnnoise_module.h"
#endif

namespace snipora::voice {

#if SNIPORA_HAS_RNNOISE
namespace {

// Measured with white noise through one instance: the cleaned output is two frames late.
constexpr int kRnnoiseLatency = 960;
// Far beyond full scale, yet small enough that the band energies stay finite: one
// non-finite value would stay in the recurrent state for the rest of the recording.
constexpr float kInputLimit = 8.0f * 32767.0f;

struct RnnoiseDeleter {
  void operator()(snipora_rnnoise* s) const { snipora_rnnoise_delete(s); }
};

}  // namespace

bool have_rnnoise() { return true; }
const char* suppressor_name() { return "RNNoise"; }

NoiseSuppressor make_rnnoise_suppressor() {
  static_assert(SNIPORA_RNNOISE_FRAME == kFrame);
  std::shared_ptr<snipora_rnnoise> st(snipora_rnnoise_new(), RnnoiseDeleter{});
  if (!st) throw std::runtime_error("could not create the noise suppressor");
  auto scratch = std::make_shared<std::array<float, 2 * kFrame>>();
  NoiseSuppressor s;
  s.latency = kRnnoiseLatency;
  s.process = [st, scratch](std::span<const float> in, std::span<float> out) -> float {
    float* x = scratch->data();
    float* y = scratch->data() + kFrame;
    const std::size_t n = std::min({in.size(), out.size(), static_cast<std::size_t>(kFrame)});
    for (std::size_t i = 0; i < n; ++i) x[i] = std::isfinite(in[i]) ? std::clamp(in[i], -kInputLimit, kInputLimit) : 0.0f;
    std::fill(x + n, x + kFrame, 0.0f);
    float p = 0;
    if (int code = snipora_rnnoise_frame(st.get(), x, y, &p); code != 0)
      throw std::runtime_error(std::string("the noise suppressor stopped: ") + snipora_rnnoise_error(code));
    for (std::size_t i = 0; i < n; ++i) out[i] = std::isfinite(y[i]) ? y[i] : 0.0f;
    return std::isfinite(p) ? std::clamp(p, 0.0f, 1.0f) : 0.0f;
  };
  return s;
}

#else

bool have_rnnoise() { return false; }
const char* suppressor_name() { return "libspeexdsp"; }
NoiseSuppressor make_rnnoise_suppressor() { return make_speex_suppressor(); }

#endif

}  // namespace snipora::voice
