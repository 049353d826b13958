// Sound loading at 16 kHz, cut options and progress payloads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <vector>

#include "cut/options.h"
#include "cut/progress.h"
#include "cut/sound.h"
#include "support/harness.h"

namespace snipora::cut {
namespace {

namespace fs = std::filesystem;

// A temporary file of raw 32-bit float samples that lives as long as the object. The process id
// and the counter keep names apart between parallel test runs and between several files in one
// run.
struct SoundFile {
  fs::path path;
  explicit SoundFile(const std::vector<float>& samples, std::size_t extra_bytes = 0) {
    static int counter = 0;
    path = fs::temp_directory_path() / ("cut-sound-" + std::to_string(::getpid()) + "-" +
                                        std::to_string(counter++) + ".f32");
    // The extra bytes stay zero after the last sample, so a count that is not a multiple of four
    // leaves an incomplete float at the end.
    std::string bytes(samples.size() * 4 + extra_bytes, '\0');
    for (std::size_t k = 0; k < samples.size(); ++k) {
      std::uint32_t u;
      // The bits are copied out and written lowest byte first, so the file is the same whatever
      // the byte order of the host.
      std::memcpy(&u, &samples[k], 4);
      for (int b = 0; b < 4; ++b) bytes[k * 4 + b] = static_cast<char>((u >> (8 * b)) & 0xFF);
    }
    testing::write_file(path, bytes);
  }
  ~SoundFile() { fs::remove(path); }
};

// A failed load is recorded without stopping the test and gives an empty vector, so callers check
// the size before they index. The file is gone by the time this returns.
std::vector<std::int16_t> load(const std::vector<float>& samples, std::uint64_t channels, std::size_t extra = 0) {
  SoundFile f(samples, extra);
  auto r = load_sound_16k(f.path, channels);
  EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error());
  return r.ok() ? r.value() : std::vector<std::int16_t>{};
}

// The output begins with ten zero samples, then has one sample for each place where a 63-frame
// window fits, moving three frames at a time. So 62 frames give only the ten, 63 give 11, 65 still
// 11, and 66 give 12.
TEST(LoadSound16k, OutputCountFollowsFrames) {
  struct Case {
    std::size_t frames;
    std::size_t samples;
  } cases[] = {{0, 10}, {62, 10}, {63, 11}, {65, 11}, {66, 12}, {48000, 10 + (48000 - 63) / 3 + 1}};
  for (const auto& c : cases) {
    auto out = load(std::vector<float>(c.frames, 0.1f), 1);
    EXPECT_EQ(out.size(), c.samples) << c.frames << " frames";
    // EXPECT_EQ above does not stop the test, so the loop also guards against an output shorter
    // than ten.
    for (int k = 0; k < 10 && k < static_cast<int>(out.size()); ++k) EXPECT_EQ(out[k], 0);
  }
}

// A level of 0.25 comes out as a quarter of full scale, 8192, while 2.0 and -2.0 are held at the
// 16-bit limits instead of wrapping round.
TEST(LoadSound16k, ConstantLevelsAreScaledRoundedAndClamped) {
  struct Case {
    float level;
    std::int16_t expected;
  } cases[] = {{0.25f, 8192}, {2.0f, 32767}, {-2.0f, -32768}, {0.0f, 0}};
  for (const auto& c : cases) {
    auto out = load(std::vector<float>(200, c.level), 1);
    ASSERT_EQ(out.size(), 10u + (200 - 63) / 3 + 1);
    // The check starts at 10 because the leading samples are zero whatever the input level.
    for (std::size_t k = 10; k < out.size(); ++k) EXPECT_EQ(out[k], c.expected) << c.level;
  }
}

TEST(LoadSound16k, ChannelsAreAveragedAndZeroMeansOne) {
  // Two channels 0.5 and 0.0 average to 0.25.
  std::vector<float> stereo;
  for (int f = 0; f < 100; ++f) {
    stereo.push_back(0.5f);
    stereo.push_back(0.0f);
  }
  auto two = load(stereo, 2);
  ASSERT_EQ(two.size(), 10u + (100 - 63) / 3 + 1);
  EXPECT_EQ(two.back(), 8192);
  // Channels 0 reads the same bytes as one channel: twice as many frames.
  auto zero = load(stereo, 0);
  auto one = load(stereo, 1);
  EXPECT_EQ(zero, one);
  // The 200 floats read as 200 mono frames give 10 + 45 + 1 = 56 samples, against 23 for the 100
  // stereo frames above.
  EXPECT_EQ(zero.size(), 10u + (200 - 63) / 3 + 1);
}

TEST(LoadSound16k, TrailingPartialFrameIsIgnored) {
  std::vector<float> s(66, 0.25f);
  auto whole = load(s, 1);
  // Three bytes are one short of a float, so the file holds 66 whole frames and a remainder that
  // must not change the result.
  auto ragged = load(s, 1, 3);
  EXPECT_EQ(whole, ragged);
  // A stereo file with one odd trailing float: the half frame is dropped.
  std::vector<float> st(2 * 66 + 1, 0.25f);
  EXPECT_EQ(load(st, 2).size(), 12u);
}

TEST(LoadSound16k, BlocksLongerThanASecondJoinSeamlessly) {
  // A ramp over 2.5 s of stereo: reading in blocks must not disturb the filter.
  std::vector<float> s;
  for (int f = 0; f < 120000; ++f) {
    s.push_back(static_cast<float>(std::sin(f * 0.001)));
    s.push_back(static_cast<float>(std::sin(f * 0.001)));
  }
  auto out = load(s, 2);
  ASSERT_EQ(out.size(), 10u + (120000 - 63) / 3 + 1);
  // Low frequencies pass with unit gain: output k follows the input at frame 3(k-10)+31.
  for (std::size_t k : {std::size_t(100), std::size_t(20000), std::size_t(39000)}) {
    // The middle of a 63-frame window is 31 frames after its first, and output 10 is the first to
    // use a window. The three probes fall at frames 301, 60001 and 117001, in the first, second
    // and third second of the sound.
    double expect = std::sin((3.0 * static_cast<double>(k - 10) + 31) * 0.001) * 32767;
    EXPECT_NEAR(out[k], expect, 2.0) << k;
  }
}

TEST(LoadSound16k, ChannelCountsBeyondTheBlockSizeAreRefused) {
  // 2^62 + 1 channels: frame and block sizes wrap around to small numbers.
  SoundFile f(std::vector<float>(200, 0.25f));
  // At four bytes a sample this count needs 2^64 + 4 bytes a frame, which wraps to 4 in 64 bits
  // and would look like a mono file.
  auto r = load_sound_16k(f.path, (std::uint64_t{1} << 62) + 1);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "bad channels");
  EXPECT_FALSE(load_sound_16k(f.path, UINT64_MAX).ok());
}

// The text after the colon is the system's wording and number for a missing file, and the test
// pins the whole message.
TEST(LoadSound16k, MissingFileNamesTheReason) {
  auto r = load_sound_16k("/nonexistent/folder/x.f32", 1);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "the sound is not there: No such file or directory (os error 2)");
}

TEST(ReadCutOptions, EmptyObjectGivesDefaults) {
  // Settings that are not an object, such as null, an array or a string, read the same as an empty
  // object. The frame rate comes from the second argument.
  for (const json& given : {json::object(), json(nullptr), json::array({1, 2}), json("x")}) {
    auto o = read_cut_options(given, 30.0);
    EXPECT_EQ(o.gap, 0.35);
    EXPECT_EQ(o.similarity, 0.45);
    EXPECT_EQ(o.strategy, "balanced");
    EXPECT_TRUE(o.dedupe);
    EXPECT_EQ(o.padIn, 0.15);
    EXPECT_EQ(o.padOut, 0.20);
    EXPECT_TRUE(o.optTrim);
    EXPECT_EQ(o.leadIn, 0.05);
    EXPECT_EQ(o.tailOut, 0.12);
    EXPECT_EQ(o.squeezeOver, 0.30);
    EXPECT_EQ(o.squeezeTo, 0.12);
    EXPECT_TRUE(o.optFillers);
    EXPECT_TRUE(o.fillerWords.empty());
    EXPECT_TRUE(o.optStutter);
    EXPECT_EQ(o.stutterSim, 0.86);
    EXPECT_EQ(o.stutterMinWords, 2u);
    EXPECT_TRUE(o.optRetake);
    EXPECT_EQ(o.retakeSim, 0.72);
    EXPECT_EQ(o.retakeGap, 0.10);
    EXPECT_TRUE(o.optAcoustic);
    EXPECT_EQ(o.acousticMin, 0.55);
    EXPECT_EQ(o.repeatWindow, 120.0);
    EXPECT_EQ(o.provider, "openai");
    EXPECT_EQ(o.openaiModel, "gpt-transcribe");
    EXPECT_EQ(o.chooser, "llm");
    EXPECT_EQ(o.llmModel, "gpt-6-luna");
    EXPECT_EQ(o.lang, "ml");
    EXPECT_EQ(o.fps, 30.0);
  }
  EXPECT_EQ(read_cut_options(json::object(), 25.0).fps, 25.0);
}

// Text must be a number from end to end: a space on either side, a leading plus or a bare trailing
// point gives the default 0.35, and so does 1e400, which overflows a double. An array with one
// element reads as that element, true is not taken as 1, and negative values pass unclamped.
TEST(ReadCutOptions, NumericValues) {
  struct Case {
    json value;
    double gap;
  } cases[] = {
      {0.2, 0.2},        {"0.2", 0.2},    {"0.2 ", 0.35},  {" 0.2", 0.35}, {"xx", 0.35}, {"1e400", 0.35},
      {".5", 0.5},       {"-0.25", -0.25}, {"1e3", 1000.0}, {"5.", 0.35},   {"+1", 0.35}, {"", 0.35},
      {2, 2.0},          {true, 0.35},    {json::array({"0.4"}), 0.4},     {json::object(), 0.35},
      {json(nullptr), 0.35},
  };
  for (const auto& c : cases) {
    auto o = read_cut_options(json{{"gap", c.value}}, 30.0);
    EXPECT_EQ(o.gap, c.gap) << c.value.dump();
  }
}

// Fractions are cut off, so 3.7 gives 3, and -1 stops at 0 instead of wrapping to a huge unsigned
// count. Text that is no number gives the default 2.
TEST(ReadCutOptions, StutterMinWordsTruncates) {
  struct Case {
    json value;
    std::uint64_t expected;
  } cases[] = {{3.7, 3}, {-1, 0}, {"4", 4}, {0.5, 0}, {"junk", 2}};
  for (const auto& c : cases)
    EXPECT_EQ(read_cut_options(json{{"stutterMinWords", c.value}}, 30).stutterMinWords, c.expected)
        << c.value.dump();
}

// An unknown choice, one in the wrong case or one of the wrong type falls back to the default. A
// switch goes off only for a JSON false: the text "false" and the number 0 leave it on.
TEST(ReadCutOptions, ChoicesAndSwitches) {
  EXPECT_EQ(read_cut_options(json{{"lang", "de"}}, 30).lang, "ml");
  EXPECT_EQ(read_cut_options(json{{"lang", "ta"}}, 30).lang, "ta");
  EXPECT_EQ(read_cut_options(json{{"strategy", "Last"}}, 30).strategy, "balanced");
  EXPECT_EQ(read_cut_options(json{{"strategy", "last"}}, 30).strategy, "last");
  EXPECT_EQ(read_cut_options(json{{"chooser", 1}}, 30).chooser, "llm");
  EXPECT_FALSE(read_cut_options(json{{"optAcoustic", false}}, 30).optAcoustic);
  EXPECT_TRUE(read_cut_options(json{{"optAcoustic", "false"}}, 30).optAcoustic);
  EXPECT_TRUE(read_cut_options(json{{"dedupe", 0}}, 30).dedupe);
  // The line break inside the name is removed, not turned into a space. A name of blanks only
  // becomes empty and does not bring back the default.
  EXPECT_EQ(read_cut_options(json{{"llmModel", " my\nmodel "}}, 30).llmModel, "mymodel");
  EXPECT_EQ(read_cut_options(json{{"llmModel", "  "}}, 30).llmModel, "");
}

// Text is split at commas, and both forms are trimmed and put in lower case, including letters
// beyond ASCII. Empty and null entries drop out, while the space inside "you know" stays.
TEST(ReadCutOptions, FillerWords) {
  using V = std::vector<std::string>;
  EXPECT_EQ(read_cut_options(json{{"fillerWords", " Um, ,LIKE,,you know "}}, 30).fillerWords,
            (V{"um", "like", "you know"}));
  EXPECT_EQ(read_cut_options(json{{"fillerWords", json::array({" Um", "LIKE", nullptr, "you know "})}}, 30).fillerWords,
            (V{"um", "like", "you know"}));
  EXPECT_EQ(read_cut_options(json{{"fillerWords", "ÄH, Er"}}, 30).fillerWords, (V{"äh", "er"}));
  EXPECT_TRUE(read_cut_options(json{{"fillerWords", nullptr}}, 30).fillerWords.empty());
}

// A version below 8 has its leadIn set back to 0.05 and both switches turned on again. A missing
// key, blank text and false count as old, and true does too. Text is trimmed here, so " 7 " is
// old, but "word", an array and an object do not count as below 8 and keep their settings.
TEST(ReadCutOptions, OldSettingsLoseTheirEdges) {
  struct Case {
    json version;  // null: key absent
    double lead;
  } cases[] = {{json(nullptr), 0.05}, {7, 0.05},  {8, 0.3},       {9.5, 0.3}, {"word", 0.3},
               {"", 0.05},           {"  ", 0.05}, {" 7 ", 0.05},  {"8", 0.3}, {true, 0.05},
               {false, 0.05},        {json::array(), 0.3},          {json::object(), 0.3}};
  for (const auto& c : cases) {
    json o{{"leadIn", 0.3}, {"optTrim", false}, {"optFillers", false}, {"dedupe", false}};
    if (!c.version.is_null()) o["prefsVersion"] = c.version;
    auto r = read_cut_options(o, 30);
    EXPECT_EQ(r.leadIn, c.lead) << c.version.dump();
    // The input leadIn is 0.3 in each case, so an expected 0.05 can only mean the reset took
    // place.
    bool migrated = c.lead == 0.05;
    EXPECT_EQ(r.optTrim, migrated) << c.version.dump();
    EXPECT_EQ(r.optFillers, migrated);
    EXPECT_FALSE(r.dedupe);  // not part of the migration
  }
}

// The forms match JavaScript's conversion to a string: negative zero loses its sign, exponents
// appear from 1e21 upwards and for very small values, and null inside an array becomes empty text.
TEST(OptionText, NumbersReadAsTheSettingsRecordWritesThem) {
  struct Case {
    json value;
    const char* text;
  } cases[] = {{2.0, "2"},      {-0.0, "0"},          {0.35, "0.35"},    {1e-7, "1e-7"},
               {1e21, "1e+21"}, {1.5e-7, "1.5e-7"},   {123456.5, "123456.5"},
               {1e20, "100000000000000000000"},      {json::array({1, nullptr, "a"}), "1,,a"},
               {json::object(), "[object Object]"}, {false, "false"}};
  for (const auto& c : cases) EXPECT_EQ(option_text(c.value), c.text) << c.value.dump();
}

TEST(Progress, PayloadAndEvents) {
  EXPECT_EQ(progress_payload(0.5, "half").dump(), R"([0.5,"half"])");
  EXPECT_EQ(progress_payload(1.0, "done").dump(), R"([1.0,"done"])");
  // JSON has no NaN or infinity, so the number turns into null while the label still arrives.
  EXPECT_EQ(progress_payload(std::nan(""), "x").dump(), R"([null,"x"])");
  EXPECT_EQ(progress_payload(INFINITY, "x").dump(), R"([null,"x"])");

  std::mutex m;
  std::vector<std::pair<std::string, json>> seen;
  AppHandle app{std::make_shared<std::function<void(const std::string&, const json&)>>(
      [&](const std::string& e, const json& p) {
        std::lock_guard<std::mutex> lock(m);
        seen.emplace_back(e, p);
      })};
  EXPECT_TRUE(emit_progress(app, "cut-progress", 0.9, "measuring").ok());
  // The refused event name must not reach the recorder, which is why only three events are counted
  // below.
  EXPECT_FALSE(emit_progress(app, "bad name!", 0.9, "x").ok());
  // The scaled sink turns a finished 1.0 into 0.95, which leaves room for the direct call after it
  // to report the real 1.0.
  auto sink = words_progress_scale(words_progress_sink(app));
  sink("reading", 1.0);
  emit_words_progress(app, "words read", 1.0);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].first, "cut-progress");
  EXPECT_EQ(seen[1].first, "words-progress");
  EXPECT_EQ(seen[1].second, json::array({0.95, "reading"}));
  EXPECT_EQ(seen[2].second, json::array({1.0, "words read"}));
}

}  // namespace
}  // namespace snipora::cut
