// Script mode on an hour of speech: the final script from a scripted model, the read-through
// and the placing of the keeps on the sound. The model's replies come from a fake that keeps
// most lines of the script pass and takes a few clips out in the polish pass.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "cut/polish.h"
#include "cut/script.h"
#include "script/fake_model.h"

namespace {

using namespace snipora;
using namespace snipora::cut;

struct Hour {
  std::vector<testing::Timed> words;
  std::vector<std::int16_t> sound;
  json transcript;
  json plan;
  double duration = 3600;
};

const Hour& hour() {
  static const Hour h = [] {
    Hour h;
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> len(0.12, 0.45), unit(0, 1);
    const char* vocab[] = {"we", "build", "a", "small", "wooden", "boat", "today", "and", "then", "paint", "it",
                           "blue", "before", "the", "weekend", "comes", "so", "that", "everyone", "can", "sail."};
    double at = 0.3;
    int i = 0;
    while (at < h.duration - 2) {
      double l = len(rng);
      h.words.emplace_back(vocab[i++ % 21], at, at + l);
      at += l + (unit(rng) < 0.08 ? 0.5 + unit(rng) : 0.04);
    }
    h.sound = testing::voiced_sound(h.words, h.duration);
    h.transcript = {{"words", testing::words_json(h.words)}};
    h.plan = {{"keeps", json::array({{{"start", 0.0}, {"end", h.duration}}})}};
    return h;
  }();
  return h;
}

// Keeps every line but each tenth, copied back as the model would.
std::string script_reply(const std::string& user) {
  json keep = json::array();
  std::size_t at = user.find("Lines of this recording:\n");
  at = user.find('\n', at) + 1;
  while (at < user.size()) {
    std::size_t eol = user.find('\n', at);
    std::string line = user.substr(at, eol - at);
    int n = std::stoi(line.substr(1));
    if (n % 10 != 0) keep.push_back({{"line", n}, {"text", line.substr(line.find("] ") + 2)}});
    at = eol + 1;
  }
  return json{{"keep", keep}}.dump();
}

// Takes out each twentieth clip whole, naming the next as where it is said properly.
std::string polish_reply(const std::string& user) {
  json edits = json::array();
  std::size_t at = user.find("Clips:\n") + 7;
  while (at < user.size() && user[at] >= '0' && user[at] <= '9') {
    int n = std::stoi(user.substr(at));
    if (n % 20 == 0) edits.push_back({{"clip", n}, {"keep", ""}, {"kept", n + 1}});
    at = user.find('\n', at) + 1;
  }
  return json{{"edits", edits}}.dump();
}

void BM_ScriptModeHour(benchmark::State& state) {
  const Hour& h = hour();
  ModelAsk ask = [](const std::string& system, const std::string& user) -> Result<std::string> {
    return system == script_system_prompt() ? script_reply(user) : polish_reply(user);
  };
  ScriptModel model{ask, "bench"};
  std::size_t keeps = 0;
  for (auto _ : state) {
    json out = run_script_mode(h.plan, h.transcript, {0, h.duration, "Recording"}, h.sound, &model, "en", "", {});
    keeps = out["keeps"].size();
    benchmark::DoNotOptimize(out);
  }
  state.counters["words"] = static_cast<double>(h.words.size());
  state.counters["keeps"] = static_cast<double>(keeps);
}
BENCHMARK(BM_ScriptModeHour)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
