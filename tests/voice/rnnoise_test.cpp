// The converted RNNoise module: instances on threads, and input it must survive.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <thread>

#include "shell/assets.h"
#include "voice/denoisers.h"
#include "voice_fixtures.h"

namespace snipora::voice::testing {
namespace {

// Runs noise suppressors over whole recordings and compares what comes out, then checks how the
// module is extracted and that the licence text is embedded. The helper suppress feeds one
// suppressor consecutive frames and gathers its output and one probability for each frame. A
// suppressor carries state between frames, so each recording gets a fresh one, and frames must go
// in order. Tests skip themselves when what they depend on is absent.
struct Suppressed {
  std::vector<float> out, probabilities;
};

Suppressed suppress(NoiseSuppressor s, const std::vector<float>& x) {
  Suppressed r;
  r.out.resize(x.size());
  // Only whole frames are processed. With 480-sample frames, 1000 samples give runs at 0 and 480,
  // and the last 40 outputs keep the zeros from resize.
  for (std::size_t k = 0; k + kFrame <= x.size(); k += kFrame)
    r.probabilities.push_back(
        s.process(std::span<const float>(x).subspan(k, kFrame), std::span<float>(r.out).subspan(k, kFrame)));
  return r;
}

std::vector<float> voice_like(std::size_t n, unsigned seed) {
  auto x = low_noise(n, seed, 0.3f);
  // Scales the noise to the range of 16-bit samples while keeping it in floats.
  for (auto& v : x) v *= 32767.0f;
  return x;
}

TEST(Rnnoise, InstancesOnThreadsRunIndependentlyAndRepeatably) {
  if (!have_rnnoise()) GTEST_SKIP() << "built without RNNoise (scripts/setup converts it)";
  const auto x = voice_like(480 * 300, 51);
  const Suppressed alone = suppress(make_rnnoise_suppressor(), x);
  std::vector<Suppressed> runs(6);
  std::vector<std::thread> threads;
  // Each thread writes only its own element, and runs is sized beforehand so the references stay
  // valid. The suppressor is made inside the thread, so creation can overlap as well as
  // processing.
  for (auto& r : runs) threads.emplace_back([&r, &x] { r = suppress(make_rnnoise_suppressor(), x); });
  for (auto& t : threads) t.join();
  for (const auto& r : runs) {
    // Exact equality is meant: any state shared between instances could show up as a tiny
    // difference that a tolerance would hide.
    EXPECT_EQ(r.probabilities, alone.probabilities);
    EXPECT_EQ(r.out, alone.out);
  }
  EXPECT_EQ(make_rnnoise_suppressor().latency, 960);
}

TEST(Rnnoise, DamagedSamplesDoNotPoisonTheRestOfTheRecording) {
  if (!have_rnnoise()) GTEST_SKIP() << "built without RNNoise (scripts/setup converts it)";
  if (!have_tools()) GTEST_SKIP() << "espeak-ng and sox are needed";
  Home home;
  auto clean = make_speech(home.root());
  // make_speech returns an empty vector when a tool fails, so this also stops the test before
  // resize could pad with silence.
  ASSERT_GT(clean.size(), 480u * 600);
  clean.resize(480 * 600);
  for (auto& v : clean) v *= 32767.0f;
  auto damaged = clean;
  // The bad values fall in three successive frames, 100, 101 and 102, and the last is finite but
  // far out of range.
  damaged[480 * 100 + 7] = std::numeric_limits<float>::quiet_NaN();
  damaged[480 * 101 + 9] = std::numeric_limits<float>::infinity();
  damaged[480 * 102 + 11] = -1e30f;
  const Suppressed a = suppress(make_rnnoise_suppressor(), clean), b = suppress(make_rnnoise_suppressor(), damaged);
  for (std::size_t k = 0; k < b.probabilities.size(); ++k) {
    ASSERT_TRUE(std::isfinite(b.probabilities[k])) << k;
    ASSERT_GE(b.probabilities[k], 0.0f);
    ASSERT_LE(b.probabilities[k], 1.0f);
  }
  for (float v : b.out) ASSERT_TRUE(std::isfinite(v));
  // The state is not stuck: over the last three seconds it hears the speech as before.
  double pa = 0, pb = 0;
  // Frames 300 to 599 are 144000 samples, three seconds at 48 kHz, and start 198 frames after the
  // last damaged one.
  for (std::size_t k = 300; k < 600; ++k) {
    pa += a.probabilities[k];
    pb += b.probabilities[k];
  }
  // Without this floor, two runs that both heard no speech would agree and pass the next check.
  EXPECT_GT(pa / 300, 0.3);
  EXPECT_NEAR(pb / 300, pa / 300, 0.05);
}

TEST(RnnoiseSetup, OnlyThePinnedModuleIsTakenFromThePackage) {
  const auto tools = std::filesystem::path(SNIPORA_SOURCE_DIR) / "tools" / "rnnoise";
  const auto loader = tools / "node_modules" / "@jitsi" / "rnnoise-wasm" / "dist" / "rnnoise-sync.js";
  if (!platform::program_exists("node") || !std::filesystem::exists(loader))
    GTEST_SKIP() << "node and the package (npm ci in tools/rnnoise) are needed";
  Home home;
  auto extract = [&](const std::filesystem::path& from, const std::filesystem::path& to) {
    // The script takes the output path before the input path, the reverse of this lambda's
    // parameters.
    return run_tool({"node", (tools / "extract.mjs").string(), to.string(), from.string()});
  };
  ASSERT_TRUE(extract(loader, home.root() / "good.wasm"));
  const std::string wasm = snipora::testing::read_file(home.root() / "good.wasm");
  // The explicit length is needed because the literal begins with a NUL, where the one-argument
  // constructor would stop.
  EXPECT_EQ(wasm.substr(0, 4), std::string("\0asm", 4));
  // One character of the inlined module changed: the loader no longer matches its pin.
  std::string text = snipora::testing::read_file(loader);
  const auto at = text.find("base64,AGFzbQ");
  ASSERT_NE(at, std::string::npos);
  // Index 20 lies beyond the 13 matched characters, so the marker stays whole. Choosing between A
  // and B guarantees a real change and keeps the length.
  text[at + 20] = text[at + 20] == 'A' ? 'B' : 'A';
  snipora::testing::write_file(home.root() / "tampered.js", text);
  EXPECT_FALSE(extract(home.root() / "tampered.js", home.root() / "bad.wasm"));
  // A refused package must also leave no output behind.
  EXPECT_FALSE(std::filesystem::exists(home.root() / "bad.wasm"));
}

TEST(ThirdPartyNotices, TheAppShipsTheSuppressorsLicences) {
  if (!assets_embedded()) GTEST_SKIP() << "the front end was not built before the core";
  ::unsetenv("SNIPORA_ASSETS");  // the table compiled in, not a folder
  auto notices = find_asset("/licences/THIRD-PARTY.md");
  ASSERT_TRUE(notices);
  EXPECT_EQ(notices->mime, "text/plain; charset=utf-8");
  for (const char* text : {"RNNoise", "BSD 3-Clause", "Jean-Marc Valin", "@jitsi/rnnoise-wasm",
                           "Apache License", "Version 2.0, January 2004"})
    EXPECT_NE(notices->body.find(text), std::string::npos) << text;
}

}  // namespace
}  // namespace snipora::voice::testing
