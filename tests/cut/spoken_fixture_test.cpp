// End to end on real synthetic speech: words spoken by espeak-ng and joined with sox into a
// 48 kHz sound cache with known word times, read back at 16 kHz, measured in 20 ms levels
// and planned. The "um" and the stutter go; every other word stays.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>

#include "cut/plan.h"
#include "cut/sound.h"
#include "cut/utter.h"
#include "support/harness.h"

namespace snipora::cut {
namespace {

namespace fs = std::filesystem;

// The shell's own lookup answers through its exit status, and its output is thrown away to keep
// the test log quiet.
bool have(const char* tool) {
  std::string cmd = std::string("command -v ") + tool + " >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

// One word as 48 kHz mono floats, its leading and trailing silence trimmed.
std::vector<float> speak(const fs::path& dir, const std::string& word) {
  auto wav = dir / (word + ".wav"), trimmed = dir / (word + "-t.wav"), raw = dir / (word + ".f32");
  // The silence effect trims only the start, so the sound is reversed, trimmed again and reversed
  // back to trim its end. The && chain stops at the first failing step, which gives the caller an
  // empty vector.
  std::string cmd = "espeak-ng -w '" + wav.string() + "' '" + word + "' && sox '" + wav.string() + "' '" +
                    trimmed.string() + "' silence 1 0.01 1% reverse silence 1 0.01 1% reverse && sox '" +
                    trimmed.string() + "' -r 48000 -c 1 -e floating-point -b 32 -L -t raw '" + raw.string() + "'";
  if (std::system(cmd.c_str()) != 0) return {};
  std::string bytes = testing::read_file(raw);
  std::vector<float> out(bytes.size() / 4);
  // The bytes are taken as floats in host order, while sox is told to write little-endian, so this
  // needs a little-endian host.
  std::memcpy(out.data(), bytes.data(), out.size() * 4);
  return out;
}

// 20 ms levels in dB of the 16 kHz samples, and the runs at or above the threshold as spans
// (gaps of a frame or two inside a word bridged).
SpeechLevels measure(const std::vector<std::int16_t>& samples, double threshold) {
  SpeechLevels lv;
  lv.hop = 0.02;
  lv.threshold_db = threshold;
  // 320 samples are 20 ms at 16 kHz. A last frame that is not full is left out, which also
  // shortens the duration computed below.
  for (std::size_t f = 0; (f + 1) * 320 <= samples.size(); ++f) {
    double sum = 0;
    for (std::size_t k = f * 320; k < (f + 1) * 320; ++k) sum += static_cast<double>(samples[k]) * samples[k];
    double rms = std::sqrt(sum / 320.0) / 32768.0;
    // The logarithm of zero is minus infinity, so a silent frame gets the floor value instead. An
    // rms of 0.01 gives -40 dB, which just counts as speech at a threshold of -40.
    double db = rms > 0 ? 20 * std::log10(rms) : -255.0;
    lv.levels.push_back(std::max(-255.0, std::min(0.0, std::nearbyint(db))));
  }
  const std::size_t m = lv.levels.size();
  lv.duration = static_cast<double>(m) * lv.hop;
  std::vector<std::pair<std::size_t, std::size_t>> runs;
  for (std::size_t f = 0; f < m;) {
    if (lv.levels[f] < threshold) {
      ++f;
      continue;
    }
    std::size_t g = f;
    while (g < m && lv.levels[g] >= threshold) ++g;
    // The end of a run is exclusive. After a run 10 to 15, one starting at 17 leaves two quiet
    // frames and is joined to it, while one starting at 18 stands alone.
    if (!runs.empty() && f - runs.back().second <= 2) runs.back().second = g;
    else runs.emplace_back(f, g);
    f = g;
  }
  for (const auto& [a, b] : runs) {
    // The starts and ends repeat the span edges in the same order, so the three lists have to be
    // filled together.
    lv.spans.push_back({static_cast<double>(a) * lv.hop, static_cast<double>(b) * lv.hop});
    lv.starts.push_back(lv.spans.back().start);
    lv.ends.push_back(lv.spans.back().end);
  }
  return lv;
}

TEST(SpokenFixture, UmAndStutterGoEverythingElseStays) {
  if (!have("espeak-ng") || !have("sox")) GTEST_SKIP() << "espeak-ng and sox make the speech";
  auto dir = fs::temp_directory_path() / ("cut-spoken-" + std::to_string(::getpid()));
  fs::create_directories(dir);

  // Each word with the pause after it.
  const std::vector<std::pair<std::string, double>> script = {
      {"so", 0.1},   {"we", 0.06},  {"should", 0.06}, {"we", 0.06},  {"should", 0.06}, {"go", 0.06},
      {"to", 0.06},  {"the", 0.06}, {"shop", 0.3},   {"um", 0.3},   {"and", 0.06},    {"buy", 0.06},
      {"some", 0.06}, {"bread", 0.0}};
  // Each distinct word is spoken once and reused, so both attempts at "we should" have identical
  // sound.
  std::map<std::string, std::vector<float>> voice;
  for (const auto& [w, pause] : script)
    if (!voice.count(w)) {
      voice[w] = speak(dir, w);
      ASSERT_FALSE(voice[w].empty()) << w;
    }
  std::vector<float> sound(24000, 0.0f);  // half a second of silence first
  std::vector<TranscriptWord> words;
  for (const auto& [w, pause] : script) {
    const auto& s = voice[w];
    // Times come from the sample count before and after the word is added, and the pause is added
    // only afterwards, so it belongs to no word.
    double start = static_cast<double>(sound.size()) / 48000.0;
    sound.insert(sound.end(), s.begin(), s.end());
    double end = static_cast<double>(sound.size()) / 48000.0;
    words.push_back({" " + w, round_decimals(start, 3), round_decimals(end, 3), 0.95, 0});
    sound.insert(sound.end(), static_cast<std::size_t>(pause * 48000), 0.0f);
  }
  sound.insert(sound.end(), 24000, 0.0f);
  auto cache = dir / "speech.f32";
  {
    std::ofstream out(cache, std::ios::binary);
    out.write(reinterpret_cast<const char*>(sound.data()), static_cast<std::streamsize>(sound.size() * 4));
  }

  auto samples = load_sound_16k(cache, 1);
  ASSERT_TRUE(samples.ok()) << samples.error();
  SpeechLevels lv = measure(*samples, -40.0);
  ASSERT_FALSE(lv.spans.empty());

  // The longest pause in the script is 0.3 s, below the default gap of 0.35, and the whole script
  // is expected to form one utterance.
  auto options = read_cut_options(json::object(), 30.0);
  auto grouping = group_utterances(words, options);
  ASSERT_EQ(grouping.utterances.size(), 1u) << grouping.utterances[0].text << " / " << grouping.utterances.back().text;
  PlanInputs in;
  in.language = "en";
  in.utterances = grouping.utterances;
  in.splits = grouping.splits;
  in.source_duration = static_cast<double>(samples->size()) / 16000.0;
  in.levels = &lv;
  auto cut = plan_cut(in, options);
  // The folder goes before the plan is checked, because a failed ASSERT returns at once and would
  // leave it behind.
  fs::remove_all(dir);
  ASSERT_TRUE(cut.ok()) << cut.error();

  // Setting CUT_SHOW in the environment prints the whole plan, which helps when an expectation
  // below fails.
  if (std::getenv("CUT_SHOW")) std::cerr << cut->dump(1) << "\n";
  ASSERT_EQ((*cut)["fillers"].size(), 1u) << (*cut)["fillers"].dump();
  EXPECT_EQ((*cut)["fillers"][0]["text"], "um");
  ASSERT_EQ((*cut)["stutters"].size(), 1u) << (*cut)["stutters"].dump();
  EXPECT_EQ((*cut)["stutters"][0]["text"], "we should");

  // A word counts as kept when its middle lies inside a kept range, so small shifts of the cut
  // edges do not matter.
  auto kept = [&](const TranscriptWord& w) {
    double mid = (w.s + w.e) / 2;
    for (const auto& k : (*cut)["keeps"])
      if (mid >= k["start"].get<double>() && mid <= k["end"].get<double>()) return true;
    return false;
  };
  for (std::size_t k = 0; k < words.size(); ++k) {
    // Words 1 and 2 are the first "we should". They are picked by index because their text is the
    // same as that of words 3 and 4, which must stay.
    bool removed = k == 1 || k == 2 || words[k].w == " um";
    EXPECT_EQ(kept(words[k]), !removed) << k << words[k].w << " " << (*cut)["keeps"].dump();
  }
}

}  // namespace
}  // namespace snipora::cut
