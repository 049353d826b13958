// Sound matching of an hour of speech: features of 1,200 lines, every pair within the
// repeat window scored, single-threaded and on the cut's threads.
#include <benchmark/benchmark.h>

#include <random>

#include "cut/acoustic.h"

namespace {

using namespace snipora::cut;

// Times the search for similar-sounding lines and, apart from it, the feature step. Both
// benchmarks share one synthetic recording that hour() builds on its first call, before either
// timed loop starts. The fixed seed gives the same samples and line times on every run.
struct Hour {
  std::vector<std::int16_t> samples;
  std::vector<UtteranceView> lines;
};

const Hour& hour() {
  static const Hour h = [] {
    Hour out;
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(0, 1);
    const double seconds = 3600;
    out.samples.resize(static_cast<std::size_t>(seconds * 16000));
    double phase = 0, f0 = 120;
    for (std::size_t n = 0; n < out.samples.size(); ++n) {
      if (n % 1600 == 0) f0 = 100 + 150 * u(rng);
      // Phase is carried over from sample to sample, so the wave stays unbroken when f0 jumps
      // every 1,600 samples (0.1 s). Computing it from n and the new f0 would put a click at each
      // change.
      phase += 2 * M_PI * f0 / 16000;
      double v = std::sin(phase) + 0.5 * std::sin(2 * phase) + 0.3 * (u(rng) - 0.5);
      // The sum stays within 1.65 either way, so the product stays within 8,250 and fits 16 bits.
      out.samples[n] = static_cast<std::int16_t>(v * 5000);
    }
    // 1,200 lines of 2 to 7 s with short pauses.
    double t = 0.5;
    for (std::uint64_t i = 0; i < 1200; ++i) {
      double dur = 1.5 + 2.5 * u(rng);
      out.lines.push_back({i, t, t + dur, dur, ""});
      t += dur + 0.2 + 0.4 * u(rng);
    }
    return out;
  }();
  return h;
}

double no_words(const std::string&, const std::string&) { return 0; }

void BM_FindCandidatePairsHour(benchmark::State& state) {
  const Hour& h = hour();
  AcousticSettings settings;
  for (auto _ : state) {
    auto found = find_candidate_pairs(h.samples, h.lines, settings, no_words, static_cast<unsigned>(state.range(0)));
    benchmark::DoNotOptimize(found.pairs.data());
  }
}
// The argument is the thread count handed to the search. Real time is used because CPU time would
// by default count the main thread alone.
BENCHMARK(BM_FindCandidatePairsHour)->Arg(1)->Arg(8)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_SoundFeaturesHour(benchmark::State& state) {
  const Hour& h = hour();
  for (auto _ : state) benchmark::DoNotOptimize(sound_features(h.samples, h.lines).lines.data());
}
BENCHMARK(BM_SoundFeaturesHour)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
