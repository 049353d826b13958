/*
 * Checks the features, scores and pairing of lines in a recording, mostly on synthetic sound and
 * once on speech from espeak-ng. Helpers make 16 kHz samples, the tests copy them into a recording
 * at known offsets, and lines given in seconds point back at those places. From there either
 * sound_features feeds match_sound directly, or find_candidate_pairs runs the whole search. The
 * word similarity is passed in as a function, so a test can silence the words and leave sound as
 * the only evidence, or do the reverse with an empty recording.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <fstream>
#include <filesystem>
#include <unistd.h>
#include <set>

#include "cut/acoustic.h"

namespace snipora::cut {
namespace {

// A voice-like signal: a few drifting harmonics over noise, different for every seed.
std::vector<std::int16_t> babble(double seconds, unsigned seed) {
  // The seed fixes the whole signal: two calls with the same arguments give identical samples,
  // which lets a test plant the same take twice.
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(0, 1);
  std::vector<std::int16_t> out(static_cast<std::size_t>(seconds * 16000));
  double f0 = 100 + 150 * u(rng), phase = 0;
  for (std::size_t n = 0; n < out.size(); ++n) {
    // A new pitch between 100 and 250 Hz is drawn every 1600 samples, a tenth of a second. Phase
    // is accumulated rather than computed from n, so the wave doesn't jump when the pitch changes.
    if (n % 1600 == 0) f0 = 100 + 150 * u(rng);
    phase += 2 * M_PI * f0 / 16000;
    double v = 0;
    // The six amplitudes sum to at most 2.45 and the noise adds 0.1, so the peak is about 15300
    // after scaling, well inside 16 bits.
    for (int h = 1; h <= 6; ++h) v += std::sin(h * phase) / h;
    v += 0.2 * (u(rng) - 0.5);
    out[n] = static_cast<std::int16_t>(std::clamp(v * 6000, -32768.0, 32767.0));
  }
  return out;
}

UtteranceView line(std::uint64_t i, double start, double end, std::string text = "") {
  return UtteranceView{i, start, end, end - start, std::move(text)};
}

// Scores every pair of texts as unrelated, so whatever pair is still found must come from the
// sound.
double no_words(const std::string&, const std::string&) { return 0.0; }

TEST(SoundFeatures, MelBinsAndShortLines) {
  EXPECT_EQ(mel_bins(), (std::vector<int>{3,   6,   9,   13,  16,  20,  24,  28,  33,  38,  43,  48,  54,  60,
                                          67,  73,  81,  88,  97,  105, 115, 124, 135, 146, 157, 170, 183, 197,
                                          212, 228, 244, 262, 281, 301, 322, 345, 369, 394, 421, 450, 480, 512}));
  auto samples = babble(4, 1);
  // Features come at 50 frames a second: 0.1 s gives 5 frames, 0.5 s gives 25 and 2.5 s gives 125.
  auto f = sound_features(samples, {line(0, 1.0, 1.1), line(1, 1.0, 1.5), line(2, 0.5, 3.0)});
  EXPECT_FALSE(f.lines[0].has_value());  // 5 frames
  ASSERT_TRUE(f.lines[1].has_value());   // 25 frames: features, but too short to score
  EXPECT_EQ(f.lines[1]->size(), 25u);
  // A line with too few frames and a line without features both score exactly 0, so callers need
  // no check of their own before matching.
  EXPECT_EQ(match_sound(f.lines[1], f.lines[2], 50), 0.0);
  EXPECT_EQ(match_sound(f.lines[0], f.lines[2], 50), 0.0);
  // Each frame is scaled to unit length, which makes the dot product of two frames their cosine
  // similarity, whatever the loudness.
  for (const auto& frame : *f.lines[2]) {
    double len = 0;
    for (float c : frame) len += c * c;
    EXPECT_NEAR(len, 1.0, 1e-4);
  }
  // The recording holds only 0.0625 s while the line asks for a full second; the answer is no
  // features.
  EXPECT_TRUE(sound_features(std::vector<std::int16_t>(1000), {line(0, 0, 1)}).lines[0] == std::nullopt);
}

TEST(SoundFeatures, IdenticalSoundScoresOneAndOtherSoundLess) {
  auto take = babble(2, 7), other = babble(2, 8);
  // Ten seconds is exactly enough: the last copy starts at sample 128000 and is 32000 long.
  std::vector<std::int16_t> rec(16000 * 10, 0);
  // Both copies start on a multiple of the 320-sample frame step. Otherwise the frames would cut
  // the same sound at different points and the score would fall short of 1.
  std::copy(take.begin(), take.end(), rec.begin() + 16000);       // 1.0 s
  std::copy(take.begin(), take.end(), rec.begin() + 16000 * 5);   // 5.0 s: frame boundaries both
  std::copy(other.begin(), other.end(), rec.begin() + 16000 * 8);
  // Each line stops 0.1 s before its take does, so it covers only sound of that take.
  auto f = sound_features(rec, {line(0, 1.0, 2.9), line(1, 5.0, 6.9), line(2, 8.0, 9.9)});
  EXPECT_NEAR(match_sound(f.lines[0], f.lines[1], 50), 1.0, 1e-4);
  EXPECT_LT(match_sound(f.lines[0], f.lines[2], 50), 0.9);
}

TEST(CandidatePairs, WindowThresholdsAndOrder) {
  std::vector<std::int16_t> silence;
  // Lines 120 s apart pair, 120.1 s apart do not, and nothing after a too-far line pairs with it.
  std::vector<UtteranceView> lines = {line(0, 0, 1, "a b c"), line(1, 121, 122, "a b c"), line(2, 121.2, 122, "a b c"),
                                 line(3, 123, 124, "a b c")};
  // All four texts are equal, so every pair scores 1.0 and only the distance in time decides which
  // ones are kept.
  auto same = [](const std::string& x, const std::string& y) { return x == y ? 1.0 : 0.0; };
  AcousticSettings s;
  // With an empty recording no line has sound to compare, hence the "words" origin and the audio
  // score of 0 below.
  auto found = find_candidate_pairs(silence, lines, s, same);
  std::set<std::pair<std::uint64_t, std::uint64_t>> got;
  for (const auto& p : found.pairs) {
    got.insert({p.i, p.j});
    EXPECT_EQ(p.by, "words");
    EXPECT_EQ(p.audio, 0.0);
  }
  EXPECT_EQ(got, (std::set<std::pair<std::uint64_t, std::uint64_t>>{{0, 1}, {1, 2}, {1, 3}, {2, 3}}));
  // The gap runs from the end of one line to the start of the next: 121 - 1 = 120, still inside
  // the window.
  EXPECT_EQ(found.pairs[0].gap, 120.0);

  std::vector<double> scores;
  for (int k = 0; k < 100; ++k) scores.push_back(k / 100.0);
  // The scores run from 0.00 to 0.99, so the 90th percentile is 0.90 and exceeds the floor of
  // 0.55. In the next check both scores lie below the floor, and the floor is returned.
  EXPECT_DOUBLE_EQ(sound_threshold(scores, 0.55, 90), 0.90);
  EXPECT_DOUBLE_EQ(sound_threshold({0.1, 0.2}, 0.55, 90), 0.55);
}

TEST(CandidatePairs, BestEightPerLineAndMutual) {
  // Line 0 is like every later line, each a little less; the later lines are unlike each other.
  std::vector<UtteranceView> lines;
  for (int k = 0; k < 11; ++k) lines.push_back(line(k, k * 2.0, k * 2.0 + 1, std::to_string(k)));
  auto sim = [](const std::string& x, const std::string& y) {
    if (x != "0" && y != "0") return 0.0;
    int other = std::stoi(x == "0" ? y : x);
    return 1.0 - other * 0.01;
  };
  AcousticSettings s;
  s.opt_acoustic = false;
  auto found = find_candidate_pairs({}, lines, s, sim);
  ASSERT_EQ(found.pairs.size(), 10u);  // every pair appears once: from line 0 or from its other line
  for (const auto& p : found.pairs) {
    EXPECT_EQ(p.i, 0u);
    EXPECT_EQ(p.mutual, p.j <= 8) << p.j;  // in the best 8 of line 0 and of its own line
  }
  for (std::size_t k = 1; k < found.pairs.size(); ++k) EXPECT_GE(found.pairs[k - 1]._s, found.pairs[k]._s);
  EXPECT_EQ(candidate_pairs_text(found), "10 pairs worth checking");
  CandidatePairs three;
  three.pairs.resize(3);
  three.by_sound = 2;
  EXPECT_EQ(candidate_pairs_text(three), "3 pairs worth checking, 2 of them found by sound alone");
  three.pairs.resize(1);
  three.by_sound = 0;
  EXPECT_EQ(candidate_pairs_text(three), "1 pair worth checking");
}

TEST(CandidatePairs, SoundAloneFindsATakeTheWordsMiss) {
  auto take = babble(2, 3);
  std::vector<std::int16_t> rec(16000 * 12, 0);
  std::copy(take.begin(), take.end(), rec.begin() + 16000);
  std::copy(take.begin(), take.end(), rec.begin() + 16000 * 6);
  // The seeds become 35 and 90, so the sounds between the two takes differ from them and from each
  // other.
  for (double at : {3.5, 9.0}) {
    auto other = babble(1.5, static_cast<unsigned>(at * 10));
    std::copy(other.begin(), other.end(), rec.begin() + static_cast<std::size_t>(16000 * at));
  }
  std::vector<UtteranceView> lines = {line(0, 1.0, 2.9), line(1, 3.5, 5.0), line(2, 6.0, 7.9), line(3, 9.0, 10.5)};
  // The result must not depend on how the work is split, and a thread count of 0 has to work too.
  for (unsigned threads : {1u, 3u, 0u}) {
    auto found = find_candidate_pairs(rec, lines, AcousticSettings{}, no_words, threads);
    ASSERT_FALSE(found.pairs.empty());
    EXPECT_EQ(found.pairs[0].i, 0u);
    EXPECT_EQ(found.pairs[0].j, 2u);
    EXPECT_EQ(found.pairs[0].by, "sound");
    EXPECT_GT(found.pairs[0].audio, 0.99);
    EXPECT_EQ(found.by_sound, found.pairs.size());
  }
}

}  // namespace
}  // namespace snipora::cut

namespace snipora::cut {
namespace {

// Speech from espeak-ng at 16 kHz, or empty when the tools are missing.
std::vector<std::int16_t> spoken(const std::string& text, int words_per_minute, const std::filesystem::path& dir) {
  std::filesystem::create_directories(dir);
  // Calls with equal rate and text length share a file name; each reads its samples back before
  // returning, so a later overwrite does no harm.
  auto wav = dir / ("s" + std::to_string(words_per_minute) + std::to_string(text.size()) + ".wav");
  auto raw = wav;
  raw.replace_extension(".raw");
  // The text sits between single quotes in a shell command, so it must not contain an apostrophe.
  // If espeak-ng fails, sox isn't run and the result is empty.
  std::string cmd = "espeak-ng -s " + std::to_string(words_per_minute) + " -w '" + wav.string() + "' '" + text +
                    "' && sox '" + wav.string() + "' -r 16000 -b 16 -c 1 -e signed '" + raw.string() + "'";
  if (std::system(cmd.c_str()) != 0) return {};
  std::ifstream in(raw, std::ios::binary);
  std::vector<std::int16_t> out;
  std::int16_t v;
  while (in.read(reinterpret_cast<char*>(&v), 2)) out.push_back(v);
  return out;
}

TEST(SoundFeatures, TwoSpokenTakesAreTheBestSoundPair) {
  auto dir = std::filesystem::temp_directory_path() / ("snipora-acoustic-" + std::to_string(::getpid()));
  const std::string line = "The quick brown fox jumps over the lazy dog near the river bank";
  // The same sentence at two speeds gives takes of different length, so the match has to cope with
  // stretched time.
  std::vector<std::vector<std::int16_t>> speech = {spoken(line, 150, dir), spoken(line, 180, dir)};
  for (const char* other : {"Yesterday we cooked a large pot of soup with carrots and beans",
                            "Please send the invoice before the end of the month",
                            "My grandmother grew tomatoes on the balcony every summer",
                            "The train to the airport leaves from platform nine"})
    speech.push_back(spoken(other, 160, dir));
  // Removed before the check for empty speech, so that a skipped test leaves no folder behind.
  std::filesystem::remove_all(dir);
  for (const auto& s : speech)
    if (s.empty()) GTEST_SKIP() << "espeak-ng or sox missing";
  std::vector<std::int16_t> rec;
  std::vector<UtteranceView> lines;
  for (std::size_t k = 0; k < speech.size(); ++k) {
    // The silence goes in before the start is taken, so the first line starts at 0.5 s.
    rec.resize(rec.size() + 8000, 0);  // half a second of silence between lines
    double start = rec.size() / 16000.0;
    rec.insert(rec.end(), speech[k].begin(), speech[k].end());
    double end = rec.size() / 16000.0;
    lines.push_back({k, start, end, end - start, ""});
  }
  auto found = find_candidate_pairs(rec, lines, AcousticSettings{}, no_words);
  ASSERT_FALSE(found.pairs.empty());
  const auto& best = found.pairs.front();
  EXPECT_EQ(best.i, 0u);
  EXPECT_EQ(best.j, 1u);
  EXPECT_EQ(best.by, "sound");
  EXPECT_GE(best.audio, AcousticSettings{}.acoustic_min);
  // Different sentences of the same voice share short stretches of sound, but less well.
  for (const auto& p : found.pairs)
    if (p.i != 0 || p.j != 1) EXPECT_LT(p.audio, best.audio - 0.05) << p.i << "+" << p.j;
}

}  // namespace
}  // namespace snipora::cut
