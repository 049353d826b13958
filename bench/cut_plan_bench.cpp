// The planning stages on an hour of speech: utterances and the plan with its level track.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "cut/plan.h"
#include "cut/utter.h"

namespace {

using namespace snipora::cut;
using snipora::json;

// Times two planning stages separately: grouping words into utterances, then planning the cut from
// them. make_hour() builds words and a matching level track directly, without any sound samples,
// so no level measuring is involved. Its fixed seed gives both benchmarks the same hour. The plan
// benchmark groups once before its loop and feeds that result to every iteration.
struct Hour {
  std::vector<TranscriptWord> words;
  SpeechLevels levels;
  double duration = 3600.0;
};

Hour make_hour() {
  static const char* vocab[] = {"so", "I", "think", "we", "should", "ship", "it", "on", "Friday", "the", "new",
                                "editor", "um", "cuts", "every", "pause", "and", "keeps", "best", "take", "of",
                                "line", "you", "know", "really", "okay.", "right?"};
  std::mt19937 rng(11);
  Hour h;
  const std::size_t frames = static_cast<std::size_t>(h.duration / 0.02);
  h.levels.hop = 0.02;
  h.levels.threshold_db = -40;
  // The 180,000 frames start at -60 dB, below the -40 dB threshold; spoken frames are raised to
  // -20 dB further down, above it.
  h.levels.levels.assign(frames, -60.0);
  h.levels.duration = static_cast<double>(frames) * 0.02;
  double t = 0.5;
  while (t < h.duration - 10) {
    // A line of 3..16 words; now and then said twice.
    std::vector<std::string> line;
    std::size_t n = 3 + rng() % 14;
    for (std::size_t k = 0; k < n; ++k) line.push_back(vocab[rng() % (sizeof vocab / sizeof *vocab)]);
    int takes = rng() % 5 == 0 ? 2 : 1;
    for (int take = 0; take < takes; ++take) {
      double span_start = t;
      for (const auto& w : line) {
        double d = 0.15 + 0.05 * static_cast<double>(w.size());
        h.words.push_back({" " + w, t, t + d, 0.9, 0});
        t += d + 0.04 + 0.02 * static_cast<double>(rng() % 5);
      }
      // The bound on frames matters near the end: a line may start just under 10 s before the hour
      // is over, and two takes of 16 six-letter words can last some 18 s.
      for (auto f = static_cast<std::size_t>(span_start / 0.02); f < static_cast<std::size_t>(t / 0.02) && f < frames; ++f)
        h.levels.levels[f] = -20;
      // Span edges are rounded down to the 0.02 s grid so they match the frames just raised: 1.234
      // s is frame 61, giving 1.22 s. The starts and ends lists repeat these edges in the same
      // order.
      h.levels.spans.push_back({std::floor(span_start / 0.02) * 0.02, std::floor(t / 0.02) * 0.02});
      h.levels.starts.push_back(h.levels.spans.back().start);
      h.levels.ends.push_back(h.levels.spans.back().end);
      t += 0.5 + 0.1 * static_cast<double>(rng() % 10);
    }
  }
  return h;
}

void BM_GroupUtterancesHour(benchmark::State& state) {
  const Hour h = make_hour();
  const auto options = read_cut_options(json::object(), 30.0);
  for (auto _ : state) benchmark::DoNotOptimize(group_utterances(h.words, options));
  state.counters["words"] = static_cast<double>(h.words.size());
}
BENCHMARK(BM_GroupUtterancesHour)->Unit(benchmark::kMillisecond);

void BM_PlanCutHour(benchmark::State& state) {
  const Hour h = make_hour();
  const auto options = read_cut_options(json::object(), 30.0);
  auto grouping = group_utterances(h.words, options);
  PlanInputs in;
  in.language = "en";
  in.utterances = grouping.utterances;
  in.splits = grouping.splits;
  in.source_duration = h.duration;
  // Only a pointer is stored, so h must stay alive as long as the inputs are used.
  in.levels = &h.levels;
  for (auto _ : state) benchmark::DoNotOptimize(plan_cut(in, options));
  state.counters["lines"] = static_cast<double>(in.utterances.size());
}
BENCHMARK(BM_PlanCutHour)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
