// Reading sound caches as mono blocks, writing raw samples, the 80 Hz high-pass.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>

#include "voice/sound_io.h"
#include "voice_fixtures.h"

namespace snipora::voice::testing {
namespace {

// Checks raw float files in both directions and the high-pass filter's response. The table cases
// write samples to a temporary file, open it with a channel count and read it back as mono blocks
// until the reader reports the end. The writer tests look at the resulting file's mode, size and
// contents. The filter is measured by stepping sine waves and a constant through it.
struct MonoCase {
  const char* name;
  std::uint64_t channels;
  std::vector<float> samples;
  // Bytes appended after the samples; 3 of them are too few to form another float.
  std::size_t extra_bytes;
  std::vector<float> mono;
};

class MonoBlock : public ::testing::TestWithParam<MonoCase> {};

TEST_P(MonoBlock, EachWholeSampleFrameBecomesTheMeanOfItsChannels) {
  const auto& c = GetParam();
  Home home;
  const auto p = home.root() / "in.f32";
  snipora::testing::write_file(p, f32_bytes(c.samples) + std::string(c.extra_bytes, '\x7f'));
  auto r = open_raw_frames(p, c.channels);
  ASSERT_TRUE(r.ok()) << r.error();
  std::vector<float> mono;
  auto any = read_mono_block(*r, mono);
  ASSERT_TRUE(any.ok());
  // The flag tells whether the block holds anything, so an empty file gives false at once and not
  // an error.
  EXPECT_EQ(*any, !c.mono.empty());
  EXPECT_EQ(mono, c.mono);
  // A read at the end must also clear the vector, or a caller would see the previous block again.
  auto more = read_mono_block(*r, mono);
  ASSERT_TRUE(more.ok());
  EXPECT_FALSE(*more);
  EXPECT_TRUE(mono.empty());
}

// In the stereo case 0.2 and 0.4 average to 0.3, -1 and 1 to 0, and 0.5 and 0.25 to 0.375. In the
// half-frame case 0.9 has no partner and is dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, MonoBlock,
    ::testing::Values(MonoCase{"stereo", 2, {0.2f, 0.4f, -1.0f, 1.0f, 0.5f, 0.25f}, 0, {0.3f, 0.0f, 0.375f}},
                      MonoCase{"zero_channels_read_as_mono", 0, {0.1f, -0.2f}, 0, {0.1f, -0.2f}},
                      MonoCase{"mono_trailing_bytes", 1, {0.1f, 0.2f, 0.3f}, 3, {0.1f, 0.2f, 0.3f}},
                      MonoCase{"stereo_half_frame", 2, {0.5f, 0.5f, 0.9f}, 0, {0.5f}},
                      MonoCase{"empty", 1, {}, 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MonoBlock, ReadsWholeBlocksOfOneSecond) {
  Home home;
  const auto p = home.root() / "in.f32";
  // The 10 extra samples force a short last block after two full ones.
  std::vector<float> x(kBlockFrames * 2 + 10);
  for (std::size_t i = 0; i < x.size(); ++i) x[i] = float(i % 1000) / 1000.0f;
  write_f32(p, x);
  auto r = open_raw_frames(p, 1);
  ASSERT_TRUE(r.ok());
  std::vector<float> mono, all;
  std::vector<std::size_t> sizes;
  while (true) {
    auto any = read_mono_block(*r, mono);
    ASSERT_TRUE(any.ok());
    if (!*any) break;
    sizes.push_back(mono.size());
    // Each read replaces the contents of mono, so the blocks are gathered here to compare with the
    // whole input.
    all.insert(all.end(), mono.begin(), mono.end());
  }
  EXPECT_EQ(sizes, (std::vector<std::size_t>{kBlockFrames, kBlockFrames, 10}));
  EXPECT_EQ(all, x);
}

TEST(RawFiles, MissingFileGivesTheSystemText) {
  Home home;
  auto r = open_raw_frames(home.root() / "none.f32", 1);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "No such file or directory (os error 2)");
}

TEST(RawFiles, WriterTruncatesAndUsesMode0666BeforeTheMask) {
  Home home;
  const auto p = home.root() / "out.f32";
  snipora::testing::write_file(p, std::string(100, 'x'));
  ::chmod(p.c_str(), 0600);
  // A creation mode applies only to a new file; an existing one would keep its 0600.
  std::filesystem::remove(p);
  // The mask belongs to the whole process, so the old value is kept and put back after the writer
  // is gone.
  mode_t old = ::umask(0);
  {
    auto w = RawWriter::create(p);
    ASSERT_TRUE(w.ok());
    std::vector<float> big(kIoBuffer / 4 + 7, 0.25f);  // more than the buffer holds
    ASSERT_TRUE(write_samples(*w, big).ok());
    ASSERT_TRUE(w->flush().ok());
  }
  ::umask(old);
  struct stat st {};
  ASSERT_EQ(::stat(p.c_str(), &st), 0);
  // The mask 0777 strips the file type bits from st_mode, leaving the permissions.
  EXPECT_EQ(st.st_mode & 0777, 0666u);
  auto back = read_f32(p);
  EXPECT_EQ(back.size(), kIoBuffer / 4 + 7);
  EXPECT_EQ(back.back(), 0.25f);

  // Nothing is written this time, so a size of zero shows that create itself emptied the existing
  // file.
  auto again = RawWriter::create(p);
  ASSERT_TRUE(again.ok());
  ASSERT_TRUE(again->flush().ok());
  EXPECT_EQ(std::filesystem::file_size(p), 0u);
}

TEST(HighPass, RemovesHumAndKeepsSpeechBand) {
  // Measures gain in decibels from the output peak of a unit sine: a peak of 0.708 gives about -3,
  // and 0.1 gives -20.
  auto gain_at = [](double hz) {
    HighPass80 hp;
    double peak = 0;
    for (int n = 0; n < 48000; ++n) {
      float y = hp.step(float(std::sin(2 * M_PI * hz * n / 48000.0)));
      // The first half second is left out so the filter's start-up transient does not count as its
      // peak.
      if (n > 24000) peak = std::max(peak, double(std::fabs(y)));
    }
    return 20 * std::log10(peak);
  };
  EXPECT_NEAR(gain_at(80), -3.0, 0.2);  // the corner
  EXPECT_LT(gain_at(20), -20.0);
  EXPECT_NEAR(gain_at(1000), 0.0, 0.05);
  HighPass80 hp;
  // With no past samples in a fresh filter, the first output shows only the weight of the current
  // input.
  EXPECT_FLOAT_EQ(hp.step(1.0f), 0.9926215f);
  float y = 0;
  // Continues on the same filter with a constant input, and y keeps only the last output, after
  // the step has died away.
  for (int n = 0; n < 48000; ++n) y = hp.step(1.0f);
  EXPECT_NEAR(y, 0.0f, 1e-4);  // single precision leaves a trace of DC
}

TEST(RawFiles, TemporaryNamesSitBesideTheOutput) {
  // The new name replaces the extension and stays in the same folder.
  EXPECT_EQ(beside("/c/sound/voice-1-2.f32", "den3"), std::filesystem::path("/c/sound/voice-1-2.den3"));
  EXPECT_EQ(beside("/c/sound/voice-1-2.f32", "pass1"), std::filesystem::path("/c/sound/voice-1-2.pass1"));
  EXPECT_EQ(length_of(17, 2), 2u);
  EXPECT_EQ(length_of(17, 0), 4u);
}

}  // namespace
}  // namespace snipora::voice::testing
