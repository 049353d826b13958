// The whole cleaning with exact doubles: files, modes, progress and what a failure leaves.
#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

#include "voice/clean_voice.h"
#include "voice_fixtures.h"

namespace snipora::voice::testing {
namespace {
namespace fs = std::filesystem;

// Runs clean_voice on small float files in a throwaway home and checks the samples, the progress
// values and the files left in the folder. Scripted doubles stand in for the enhancer and the
// suppressor, so a test can count frames, look at the folder in the middle of a run or throw at a
// chosen sample. The folder listing is sorted and compared whole, so one forgotten temporary file
// fails a test. The last test drops the doubles and measures the delay of the real enhancer.
std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> v;
  for (const auto& e : fs::directory_iterator(dir)) v.push_back(e.path().filename().string());
  std::sort(v.begin(), v.end());
  return v;
}

// Gives a maker, not a suppressor, since clean_voice builds its own. The gain is captured by value
// because the maker runs after this function has returned.
std::function<NoiseSuppressor()> speech_everywhere(float gain = 0.5f) {
  return [gain] { return scripted_suppressor([](std::uint64_t) { return 1.0f; }, gain); };
}

TEST(CleanVoice, SuccessLeavesOnlyTheNewCacheOfTheSameLength) {
  Home home;
  const auto dir = home.root() / "sound";
  fs::create_directories(dir);
  // 77 samples are left after 2000 whole frames of 480, so the length check below also covers a
  // tail shorter than a frame.
  write_f32(dir / "in.f32", low_noise(2000 * 480 + 77, 41));
  std::vector<double> progress;
  auto done = clean_voice(dir / "in.f32", 1, dir / "out.f32", false, [&](double p) { progress.push_back(p); }, 1.0f,
                          doubles([] { return delaying_enhancer(480, 0.5f); }, speech_everywhere()), 2);
  ASSERT_TRUE(done.ok()) << done.error();
  EXPECT_EQ(names_in(dir), (std::vector<std::string>{"in.f32", "out.f32"}));
  EXPECT_EQ(read_f32(dir / "out.f32").size(), 2000u * 480 + 77);
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back(), 1.0);
  for (std::size_t i = 1; i < progress.size(); ++i) EXPECT_GE(progress[i], progress[i - 1]);
  // 0.82 is where the frame pass ends: the two last passes share the range from 0.55 to 1, and the
  // frame pass takes 0.6 of it, so 0.55 + 0.6 * 0.45 = 0.82. The search allows for rounding.
  EXPECT_NE(std::find_if(progress.begin(), progress.end(), [](double p) { return std::fabs(p - 0.82) < 1e-9; }),
            progress.end());
}

TEST(CleanVoice, LongModeMeasuresInsteadOfRunningTheEnhancer) {
  EXPECT_FALSE(is_long_recording(57'600'000));  // 20 minutes exactly is still normal
  EXPECT_TRUE(is_long_recording(57'600'001));
  Home home;
  const auto dir = home.root() / "sound";
  fs::create_directories(dir);
  // Three seconds is far below the long limit, so it is the flag passed to clean_voice that
  // selects the mode here, not the length.
  write_f32(dir / "in.f32", low_noise(3 * 48000, 42));
  int enhanced_frames = 0;
  bool saw_den = false, saw_rnn = false;
  auto makers = doubles(
      [&] { return delaying_enhancer(0, 1.0f, [&](std::span<const float>) { ++enhanced_frames; }); },
      [&] {
        auto inner = scripted_suppressor([](std::uint64_t) { return 1.0f; }, 1.0f, 733);
        NoiseSuppressor s;
        // The folder is listed during processing because the temporary files are gone once the
        // call returns. inner is copied into the lambda, as the local one dies with the maker; the
        // flags and dir outlive the call and are taken by reference.
        s.process = [&, inner](std::span<const float> in, std::span<float> out) {
          for (const auto& n : names_in(dir)) {
            if (n.find(".den") != std::string::npos) saw_den = true;
            if (n.find(".rnn") != std::string::npos) saw_rnn = true;
          }
          return inner.process(in, out);
        };
        return s;
      });
  std::vector<double> progress;
  auto done = clean_voice(dir / "in.f32", 1, dir / "out.f32", true, [&](double p) { progress.push_back(p); }, 1.0f, makers);
  ASSERT_TRUE(done.ok()) << done.error();
  EXPECT_EQ(enhanced_frames, 0);
  EXPECT_FALSE(saw_den);
  EXPECT_TRUE(saw_rnn);
  // The suppressor's ranges climb to 0.55, then the frame pass goes on from there.
  auto frame_pass = std::find_if(progress.begin(), progress.end(), [](double p) { return p > 0.55; });
  // Guards the dereference below, which would be undefined on the end iterator.
  ASSERT_NE(frame_pass, progress.end());
  // The recording is reported in three blocks of one second, so the first report adds a third of
  // the frame pass: 0.55 + 0.27 / 3 = 0.64.
  EXPECT_NEAR(*frame_pass, 0.55 + 0.6 * 0.45 / 3, 1e-9);
  EXPECT_EQ(progress.back(), 1.0);
  EXPECT_EQ(names_in(dir), (std::vector<std::string>{"in.f32", "out.f32"}));
}

TEST(CleanVoice, EmptyRecordingGivesAnEmptyCache) {
  Home home;
  write_f32(home.root() / "in.f32", {});
  std::vector<double> progress;
  auto done = clean_voice(home.root() / "in.f32", 2, home.root() / "out.f32", false,
                          [&](double p) { progress.push_back(p); }, 0.5f,
                          doubles([] { return delaying_enhancer(1440); }, speech_everywhere()));
  ASSERT_TRUE(done.ok());
  // file_size throws when the file is absent, so this also proves that an empty recording still
  // gets a cache.
  EXPECT_EQ(fs::file_size(home.root() / "out.f32"), 0u);
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back(), 1.0);
}

struct FailureCase {
  const char* name;
  std::function<SpeechEnhancer()> enhancer;
  // Puts a folder at the output path beforehand, so that creating the cache there fails.
  bool output_is_folder;
  const char* error;
};

TEST(CleanVoice, FailureLeavesNoTemporaryFilesAndNoPartialCache) {
  const FailureCase cases[] = {
      {"a worker throws", [] {
         return delaying_enhancer(0, 1.0f, [](std::span<const float> f) {
           if (f[0] > 50) throw std::runtime_error("boom");
         });
       }, false, "voice thread stopped"},
      {"the new cache cannot be created", [] { return delaying_enhancer(0); }, true, "Is a directory (os error 21)"},
  };
  for (const auto& c : cases) {
    Home home;
    const auto dir = home.root() / "sound";
    fs::create_directories(dir);
    auto x = low_noise(4000 * 480, 43, 0.1f);
    // The throwing double tests only the first sample of a frame, and this index is the first
    // sample of frame 3500. With 4000 frames split evenly among four workers, the last one has
    // frames 3000 to 3999.
    x[3500 * 480] = 100.0f;  // seen only by the last worker
    write_f32(dir / "in.f32", x);
    if (c.output_is_folder) fs::create_directories(dir / "out.f32");
    auto done = clean_voice(dir / "in.f32", 1, dir / "out.f32", false, {}, 1.0f, doubles(c.enhancer, speech_everywhere()), 4);
    ASSERT_FALSE(done.ok()) << c.name;
    EXPECT_EQ(done.error(), c.error) << c.name;
    // The folder made by the test must survive the failure: cleaning up may not delete what
    // already stood at the output path.
    auto expected = c.output_is_folder ? std::vector<std::string>{"in.f32", "out.f32"} : std::vector<std::string>{"in.f32"};
    EXPECT_EQ(names_in(dir), expected) << c.name;
  }
}

TEST(CleanVoice, ThrowOnTheWorkThreadStillCleansUp) {
  Home home;
  const auto dir = home.root() / "sound";
  fs::create_directories(dir);
  write_f32(dir / "in.f32", low_noise(48000 * 2, 44));
  // A suppressor that cannot be made stops its worker; a throw in the frame pass (here from
  // the progress report) stops the call. Neither leaves a file behind.
  auto broken = doubles([] { return delaying_enhancer(0); }, []() -> NoiseSuppressor { throw std::runtime_error("no suppressor"); });
  auto stopped = clean_voice(dir / "in.f32", 1, dir / "out.f32", false, {}, 1.0f, broken);
  ASSERT_FALSE(stopped.ok());
  EXPECT_EQ(stopped.error(), "voice thread stopped");
  EXPECT_EQ(names_in(dir), (std::vector<std::string>{"in.f32"}));
  // Reports up to 0.55 pass, so the worker stage finishes and the exception comes from the frame
  // pass.
  auto throwing = [](double p) {
    if (p > 0.55) throw std::runtime_error("gone");
  };
  // A throw on the calling thread reaches the caller unchanged, while one in a worker comes back
  // as an error reply, as above.
  EXPECT_THROW(clean_voice(dir / "in.f32", 1, dir / "out.f32", false, throwing, 1.0f,
                           doubles([] { return delaying_enhancer(0); }, speech_everywhere())),
               std::runtime_error);
  EXPECT_EQ(names_in(dir), (std::vector<std::string>{"in.f32"}));
}

TEST(CleanVoice, RefusesMoreThanTwoChannelsAndMissingInput) {
  Home home;
  write_f32(home.root() / "in.f32", std::vector<float>(300, 0.1f));
  auto three = clean_voice(home.root() / "in.f32", 3, home.root() / "out.f32", false, {}, 1.0f);
  ASSERT_FALSE(three.ok());
  EXPECT_EQ(three.error(), "bad channels");
  // A buffer sized by this count would need terabytes, so the call has to answer with an error
  // before it allocates by channels.
  auto huge = clean_voice(home.root() / "in.f32", 1ull << 40, home.root() / "out.f32", false, {}, 1.0f);
  ASSERT_FALSE(huge.ok());
  auto missing = clean_voice(home.root() / "none.f32", 1, home.root() / "out.f32", false, {}, 1.0f);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "No such file or directory (os error 2)");
  // Checked after all three refusals: none of them may create the output.
  EXPECT_FALSE(fs::exists(home.root() / "out.f32"));
}

TEST(CleanVoice, RealLibrariesDeclareTheirTrueLatency) {
  // The mix delay is only right if the enhancer's declared latency is its real one; white
  // noise gives the sharpest peak.
  std::mt19937 rng(45);
  std::normal_distribution<float> nd(0, 0.2f);
  std::vector<float> x(480 * 400);
  for (auto& v : x) v = nd(rng);
  auto e = make_webrtc_enhancer();
  std::vector<float> y(x.size());
  for (std::size_t k = 0; k + 480 <= x.size(); k += 480)
    e.process(std::span<const float>(x).subspan(k, 480), std::span<float>(y).subspan(k, 480));
  int best = 0;
  // Starts below any possible sum, so lag 0 is accepted even if its correlation is negative.
  double best_c = -1e300;
  for (int lag = 0; lag < 2400; ++lag) {
    double c = 0;
    // Skips the first second, while the enhancer may still be settling. The bound keeps n + lag
    // inside y, as lag is at most 2399, and every second sample is enough: 70800 products for each
    // lag.
    for (std::size_t n = 48000; n + 2400 < x.size(); n += 2) c += double(x[n]) * y[n + lag];
    if (c > best_c) {
      best_c = c;
      best = lag;
    }
  }
  EXPECT_EQ(best, e.latency);
  // The default set of denoisers must declare the same delay as the enhancer measured here.
  EXPECT_EQ(e.latency, library_denoisers().enhancer().latency);
}

}  // namespace
}  // namespace snipora::voice::testing
