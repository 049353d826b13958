// Transcription of a 60-minute recording against a speech service on 127.0.0.1 that answers
// at once, so what is measured is the time spent outside the service: loading at 16 kHz,
// finding silences, building the pieces' WAV files, and levels, spans and re-timing.
// "x_realtime" is that time divided by the 3600 s of sound.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>

#include "cut/sound.h"
#include "cut/speech.h"
#include "cut/transcribe.h"
#include "cut/words.h"
#include "shell/sound_cache.h"
#include "support/harness.h"
#include "transcribe/speech_fake.h"
#include "transcribe/speech_fixture.h"

namespace {

using namespace snipora;
using snipora::json;

// Times the whole transcribe_sound command, then three of its stages alone: loading at 16 kHz,
// planning the pieces, and measuring levels with re-timing. All four share one hour of spoken
// sound, built on first use and kept both as a 48 kHz cache file and as 16 kHz samples. The full
// run and the load start from the file, while the other two take the samples. Building it happens
// before any timed loop.
constexpr double kMinutes = 60;

// The home comes first because members are built in order and the constructor writes below its
// root. After construction the benchmarks only read from it.
struct HourOfSpeech {
  snipora::testing::TempHome home;
  std::string id;
  std::filesystem::path path;
  std::vector<std::int16_t> samples;  // 16 kHz, for the stage benchmarks
  double seconds = 0;

  HourOfSpeech() {
    namespace fs = std::filesystem;
    // A few spoken sentences, repeated with varied pauses to an hour.
    const std::vector<std::string> texts = {
        "The quick brown fox jumps over the lazy dog", "Every morning she walks along the river",
        "Please send the report before noon", "We will meet again at the station tomorrow",
        "Numbers and letters are read aloud one by one", "This recording goes on for a whole hour"};
    auto scratch = home.root / "said";
    auto parts = scratch / "parts.f32";
    // The sentences are joined with zero pauses here; the varied pauses are added when the passage
    // is repeated below.
    snipora::testing::make_spoken_cache(scratch, texts, std::vector<double>(texts.size(), 0.0), 0.0, parts);
    std::ifstream in(parts, std::ios::binary);
    std::vector<float> said(fs::file_size(parts) / 4);
    in.read(reinterpret_cast<char*>(said.data()), static_cast<std::streamsize>(said.size() * 4));

    id = new_sound_cache_id("snd");
    path = *sound_cache_path(id);
    std::ofstream out(path, std::ios::binary);
    const std::size_t total = static_cast<std::size_t>(kMinutes * 60 * 48000);
    const double pauses[] = {0.45, 0.8, 0.3, 1.4, 0.6, 2.5, 0.38};
    // Three seconds of zeros, which must be no shorter than the longest pause (2.5 s), since each
    // gap is written from this buffer in one go.
    std::vector<float> silence(48000 * 3, 0.0f);
    std::size_t written = 0, turn = 0;
    while (written < total) {
      // Both the passage and the gap are capped by what is left, so the file ends at exactly
      // 172,800,000 samples, even in the middle of a sentence. Once the passage fills the rest,
      // the gap comes out as 0.
      std::size_t n = std::min(said.size(), total - written);
      out.write(reinterpret_cast<const char*>(said.data()), static_cast<std::streamsize>(n * 4));
      written += n;
      std::size_t gap = std::min(static_cast<std::size_t>(pauses[turn++ % 7] * 48000), total - written);
      out.write(reinterpret_cast<const char*>(silence.data()), static_cast<std::streamsize>(gap * 4));
      written += gap;
    }
    // Closing flushes the buffered tail, which has to be on disk before the same path is loaded
    // below.
    out.close();
    seconds = static_cast<double>(total) / 48000.0;
    samples = std::move(cut::load_sound_16k(path, 1).value());
  }
};

HourOfSpeech& hour() {
  // Made on the first call and never deleted, so the home and its cache file stay available to
  // every later benchmark.
  static auto* h = new HourOfSpeech();
  return *h;
}

// Two and a half words a second, spread over the piece as measured times.
std::optional<json> instant_words(const std::vector<std::int16_t>& piece) {
  double length = piece.size() / 16000.0;
  // A piece under 0.8 s still gets one word, so the reply is never without words.
  int n = std::max(1, static_cast<int>(length * 2.5));
  json words = json::array();
  std::string text;
  for (int k = 0; k < n; ++k) {
    // Each word fills the first 80% of its slot. For a 10 s piece there are 25 words; word 0 runs
    // from 0 to 0.32 s and word 1 from 0.4 to 0.72 s, and the last ends before the piece does.
    words.push_back({{"word", "word"}, {"start", length * k / n}, {"end", length * (k + 0.8) / n}});
    text += " word";
  }
  return json{{"text", text}, {"words", words}};
}

void BM_TranscribeSound60Min(benchmark::State& state) {
  auto& h = hour();
  snipora::testing::SpeechFake fake(instant_words);
  double total = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    json args = {{"sound", h.id}, {"channels", 1}, {"duration", h.seconds}, {"stt", {"openai", "sk-bench"}},
                 {"lang", "en"}};
    auto reply = snipora::testing::call("transcribe_sound", Payload(args), {}, std::chrono::seconds(900));
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (!reply.ok()) {
      state.SkipWithError(reply.error().c_str());
      return;
    }
    benchmark::DoNotOptimize(reply);
  }
  state.counters["uploads"] = fake.uploads() / static_cast<double>(state.iterations());
  // Mean seconds per run over seconds of sound, so lower is faster: 36 s for the hour gives 0.01.
  state.counters["x_realtime"] = total / static_cast<double>(state.iterations()) / h.seconds;
}
BENCHMARK(BM_TranscribeSound60Min)->Unit(benchmark::kSecond)->Iterations(2)->UseRealTime();

void BM_Load16k60Min(benchmark::State& state) {
  auto& h = hour();
  double total = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    auto samples = cut::load_sound_16k(h.path, 1);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    benchmark::DoNotOptimize(samples);
  }
  state.counters["x_realtime"] = total / static_cast<double>(state.iterations()) / h.seconds;
}
BENCHMARK(BM_Load16k60Min)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SpeechPieces60Min(benchmark::State& state) {
  auto& h = hour();
  cut::TranscribeSettings settings;
  std::size_t pieces = 0;
  for (auto _ : state) {
    auto planned = cut::plan_speech_pieces(h.samples, settings, {}, h.seconds, h.samples.size() / 16000.0);
    // A failed plan shows up as 0 pieces in the counter instead of stopping the benchmark.
    pieces = planned.ok() ? planned->size() : 0;
    benchmark::DoNotOptimize(planned);
  }
  state.counters["pieces"] = static_cast<double>(pieces);
}
BENCHMARK(BM_SpeechPieces60Min)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LevelsAndRetiming60Min(benchmark::State& state) {
  auto& h = hour();
  // A word every 0.4 s, 25 to a segment.
  std::vector<cut::TranscriptWord> words;
  // Gives about 9,000 evenly spaced words, the last ending within the sound. Their times do not
  // follow the spoken sentences.
  for (double t = 0; t + 0.3 < h.seconds; t += 0.4) {
    cut::TranscriptWord w;
    w.w = " word";
    w.s = t;
    w.e = t + 0.3;
    w.p = 0.9;
    // The size is read before the push, so words 0 to 24 get segment 0 and word 25 opens segment
    // 1.
    w.seg = static_cast<std::int64_t>(words.size() / 25);
    words.push_back(std::move(w));
  }
  for (auto _ : state) {
    // Levels are measured anew in each iteration, so the time covers both steps; the word list is
    // built once outside.
    auto map = cut::measure_speech(h.samples);
    auto placed = cut::align_words_to_speech(words, map, true);
    benchmark::DoNotOptimize(placed);
  }
  state.counters["words"] = static_cast<double>(words.size());
}
BENCHMARK(BM_LevelsAndRetiming60Min)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
