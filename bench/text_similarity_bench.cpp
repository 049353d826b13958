// text_similarity over every pair of 2,000 spoken-style sentences, as the take grouping
// and the keep comparison meet them on a long recording.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "cut/text.h"

namespace {

// Times text_similarity in two ways: a full sweep over all pairs of a large set, and single calls
// on a small one. Both draw on sentences of 4 to 17 random words, with some punctuation and
// accented letters in the mix. The seed is fixed, so a given count always yields the same texts.
std::vector<std::string> sentences(std::size_t n) {
  static const char* words[] = {"so", "I", "think", "we", "should", "ship", "it", "on", "Friday", "the", "new",
                                "editor", "cuts", "every", "pause", "and", "keeps", "best", "take", "of", "line",
                                "don't", "you", "know", "really", "well,", "okay.", "right?", "café", "naïve",
                                "Über", "étude", "this", "is", "what", "happens", "when", "records", "alone"};
  std::mt19937 rng(7);
  std::vector<std::string> out;
  for (std::size_t k = 0; k < n; ++k) {
    std::size_t len = 4 + rng() % 14;
    std::string s;
    for (std::size_t w = 0; w < len; ++w) {
      if (w) s += ' ';
      s += words[rng() % (sizeof words / sizeof *words)];
    }
    out.push_back(s);
  }
  return out;
}

void BM_TextSimilarityAllPairs(benchmark::State& state) {
  const auto text = sentences(2000);
  std::size_t pairs = 0;
  for (auto _ : state) {
    // Summing the scores gives every call a use, so the compiler cannot drop the work.
    double sum = 0;
    for (std::size_t a = 0; a < text.size(); ++a)
      for (std::size_t b = a + 1; b < text.size(); ++b) sum += snipora::cut::text_similarity(text[a], text[b]);
    benchmark::DoNotOptimize(sum);
    // Each unordered pair counts once and none pairs a sentence with itself: 2000 * 1999 / 2 =
    // 1,999,000.
    pairs += text.size() * (text.size() - 1) / 2;
  }
  state.counters["pairs"] = static_cast<double>(pairs);
  state.counters["pairs_per_s"] = benchmark::Counter(static_cast<double>(pairs), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TextSimilarityAllPairs)->Iterations(1)->Unit(benchmark::kSecond);

void BM_TextSimilarityOnePair(benchmark::State& state) {
  const auto text = sentences(64);
  std::size_t k = 0;
  for (auto _ : state) {
    // The indexes run (0, 3), (1, 10), (2, 17) and so on, repeating after 64 steps. They differ by
    // 6k + 3, which is odd and so never a multiple of 64: a sentence is never compared with
    // itself.
    benchmark::DoNotOptimize(snipora::cut::text_similarity(text[k % 64], text[(k * 7 + 3) % 64]));
    ++k;
  }
}
BENCHMARK(BM_TextSimilarityOnePair);

}  // namespace
