// The core's own sound decoder on a long recording: 10 minutes of mono AAC-LC at 44.1 kHz
// (96 kb/s, as phones write it) decoded and resampled into a sound cache at 48 kHz through
// the dispatcher, beside the ffmpeg program doing the same to /dev/null.
// "x_real_time" is seconds of sound per second of work.
#include <benchmark/benchmark.h>

#include <chrono>

#include "platform/process.h"
#include "shell/commands.h"
#include "support/harness.h"

namespace snipora {
namespace {

constexpr double kSeconds = 600;

testing::TempHome& home() {
  static auto* h = new testing::TempHome();
  return *h;
}

bool run(std::vector<std::string> argv) {
  platform::ChildSpec launch;
  launch.quiet = true;
  launch.argv = std::move(argv);
  auto child = platform::start_child(launch);
  return child.ok() && platform::wait_child(*child) == 0;
}

// Made once per run.
const std::string& recording() {
  static std::string path = [] {
    std::string p = (home().root / "talk-10min-mono.m4a").string();
    if (!run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
              "sine=frequency=220:sample_rate=44100:duration=600", "-c:a", "aac", "-b:a", "96k", p}))
      std::abort();
    return p;
  }();
  return path;
}

void BM_sound_decode(benchmark::State& state) {
  const std::string& path = recording();
  for (auto _ : state) {
    auto r = testing::call_json("sound_decode", {{"path", path}, {"prefix", "bench"}});
    if (!r.ok()) {
      state.SkipWithError(r.error().c_str());
      return;
    }
    state.PauseTiming();
    (void)cache_remove(r->as_json()["id"].get<std::string>());
    state.ResumeTiming();
  }
  state.counters["x_real_time"] = benchmark::Counter(kSeconds * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_sound_decode)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

void BM_ffmpeg_program(benchmark::State& state) {
  const std::string& path = recording();
  for (auto _ : state)
    if (!run({"ffmpeg", "-nostdin", "-v", "error", "-threads", "1", "-i", path, "-ar", "48000", "-f", "f32le", "-y", "/dev/null"}))
      state.SkipWithError("ffmpeg failed");
  state.counters["x_real_time"] = benchmark::Counter(kSeconds * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ffmpeg_program)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

}  // namespace
}  // namespace snipora
