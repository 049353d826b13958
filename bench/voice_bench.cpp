// Cleaning 10 minutes of 48 kHz stereo with the real libraries on all cores. The figure that
// matters is the real-time factor: seconds of work per second of audio. The stage counters
// split it: the parallel first stage (enhancer and suppressor), the frame pass and the final
// pass, told apart by where the progress crosses 0.55 and 0.82.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "voice/clean_voice.h"
#include "voice/first_stage.h"

namespace {
namespace fs = std::filesystem;
using namespace snipora::voice;

constexpr double kSeconds = 600;

// Voice-like stereo: band-limited bursts of 2 s with pauses, over steady noise.
// User and system time of the whole process so far, in seconds: on a loaded machine the
// core-seconds of work tell more than the wall time.
double cpu_seconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + 1e-6 * double(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

fs::path make_input(const fs::path& dir) {
  fs::create_directories(dir);
  const fs::path p = dir / "in.f32";
  std::ofstream out(p, std::ios::binary);
  std::mt19937 rng(1);
  std::normal_distribution<float> nd(0, 1);
  const std::size_t frames = static_cast<std::size_t>(kSeconds * 48000);
  std::vector<float> block;
  float a = 0, b = 0;
  for (std::size_t n = 0; n < frames;) {
    block.clear();
    for (std::size_t i = 0; i < 48000 && n < frames; ++i, ++n) {
      a += 0.08f * (nd(rng) - a);
      b += 0.08f * (a - b);
      const bool voiced = (n / 96000) % 3 != 2;
      const float v = (voiced ? 0.4f * b * std::sin(float(n) * 0.002f) : 0.0f) + 0.01f * nd(rng);
      block.push_back(v);
      block.push_back(0.9f * v + 0.005f * nd(rng));
    }
    out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size() * 4));
  }
  return p;
}

void BM_CleanTenMinutesStereo(benchmark::State& state) {
  const fs::path dir = fs::temp_directory_path() / ("snipora-voice-bench-" + std::to_string(::getpid()));
  const fs::path input = make_input(dir);
  const fs::path output = dir / "out.f32";
  double work = 0, first = 0, frame = 0, cpu = 0;
  for (auto _ : state) {
    const double cpu_start = cpu_seconds();
    auto start = std::chrono::steady_clock::now();
    auto since = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    first = frame = 0;
    auto done = clean_voice(input, 2, output, false, [&](double p) {
      if (p > 0.55 && first == 0) first = since();
      if (p > 0.82 && frame == 0) frame = since();
    }, 0.8f);
    work = since();
    cpu = cpu_seconds() - cpu_start;
    if (!done) state.SkipWithError(done.error().c_str());
    state.SetIterationTime(work);
  }
  state.counters["rtf"] = work / kSeconds;
  state.counters["threads"] = thread_budget();
  // Each stage's time up to its first progress past the previous one: the first stage's
  // figure includes the frame pass's first block.
  state.counters["first_s"] = first;
  state.counters["frame_s"] = frame - first;
  state.counters["final_s"] = work - frame;
  state.counters["cpu_s"] = cpu;
  state.SetLabel(suppressor_name());
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace

BENCHMARK(BM_CleanTenMinutesStereo)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
