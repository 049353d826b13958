// cut_recording on an hour of speech through the dispatcher: the transcript is given and
// the model replies come from a fake service on 127.0.0.1, so the time is the core's own.
#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <random>

#include "shell/sound_cache.h"
#include "support/fake_service.h"
#include "support/harness.h"

namespace {

using namespace snipora;
using namespace snipora::testing;

// Runs the cut_recording command end to end on a made-up hour whose words and sound agree in time.
// hour() lays out the transcript first and notes when each line is spoken, then writes a sound
// file with tones in just those stretches. The benchmark passes the sound by id and the transcript
// inline, while a local fake answers the model requests. The home is held inside the static Hour,
// so it outlives every use of the id.
struct Hour {
  std::unique_ptr<TempHome> home;
  std::string id;
  json transcript;
  double seconds = 3600;
};

const Hour& hour() {
  static Hour h = [] {
    Hour out;
    out.home = std::make_unique<TempHome>();
    out.id = new_sound_cache_id("snd");
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(0, 1);
    const std::vector<std::string> vocab = {"we",   "can",  "see",    "the",   "garden", "today", "roses", "grow",
                                            "very", "fast", "season", "water", "light",  "soil",  "seeds", "plant",
                                            "every", "morning", "I", "show", "you", "how", "it", "works"};
    // Lines of 4 to 12 words with pauses; every tenth line is said again right after.
    json words = json::array();
    // Start and end of each spoken line, in rising order; the tone writer below relies on that
    // order.
    std::vector<std::pair<double, double>> speech;
    double t = 0.5;
    std::vector<std::string> line;
    while (t < out.seconds - 10) {
      std::size_t n = 4 + rng() % 9;
      line.clear();
      for (std::size_t k = 0; k < n; ++k) line.push_back(vocab[rng() % vocab.size()]);
      int says = (rng() % 10 == 0) ? 2 : 1;
      for (int r = 0; r < says; ++r) {
        double start = t;
        for (const auto& w : line) {
          // Longer words take longer: "garden" lasts 0.18 + 6 * 0.04 = 0.42 s, and the next word
          // starts 0.05 s after it.
          double d = 0.18 + 0.04 * w.size();
          words.push_back({{"w", " " + w}, {"s", t}, {"e", t + d}, {"p", 0.9}, {"seg", 0}});
          t += d + 0.05;
        }
        speech.emplace_back(start, t);
        t += 0.3 + 1.2 * u(rng);
      }
    }
    out.transcript = {{"words", words}, {"duration", out.seconds}, {"language", "en"}};
    // The sound: voice-like tones where the words are, 48 kHz floats.
    auto path = *sound_cache_path(out.id);
    std::ofstream file(path, std::ios::binary);
    std::vector<float> block(48000);
    // Index of the first span that has not ended yet. Time only moves forward, so it never steps
    // back, and the hour is covered in one pass over the spans instead of a search per sample.
    std::size_t next = 0;
    for (std::size_t second = 0; second < static_cast<std::size_t>(out.seconds); ++second) {
      for (std::size_t n = 0; n < block.size(); ++n) {
        double at = second + n / 48000.0;
        while (next < speech.size() && speech[next].second < at) ++next;
        bool on = next < speech.size() && speech[next].first <= at;
        // The two tones add up to at most 0.3, well inside the -1 to 1 range of float sound.
        // Between spans the samples are exact zeros.
        block[n] = on ? static_cast<float>(0.2 * std::sin(2 * M_PI * 170 * at) + 0.1 * std::sin(2 * M_PI * 340 * at)) : 0.0f;
      }
      file.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size() * 4));
    }
    return out;
  }();
  return h;
}

void BM_CutRecordingHour(benchmark::State& state) {
  const Hour& h = hour();
  FakeService fake;
  ServiceEnv env(fake);
  // Each request to this path gets the same empty JSON object as the model's text, so no model
  // choices enter the result.
  fake.reply_always("/v1/responses", Scripted::json_reply(responses_reply("{}")));
  for (auto _ : state) {
    // The arguments are built inside the timed loop, so copying the hour's transcript into them
    // counts towards the result.
    json args = {{"sound", h.id},      {"channels", 1},  {"duration", h.seconds}, {"tag", "hour"},
                 {"stt", nullptr},     {"llm", {"openai", "sk-test"}},            {"lang", "en"},
                 {"format", "long"},   {"script", ""},   {"force", true},          {"meta", nullptr},
                 {"transcript", h.transcript}};
    auto r = call_json("cut_recording", args);
    if (!r.ok()) state.SkipWithError(r.error().c_str());
    benchmark::DoNotOptimize(r);
  }
  state.counters["model_requests"] = static_cast<double>(fake.count()) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CutRecordingHour)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
