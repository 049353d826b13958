// sound_decode: the core's own decoder of a file's sound into a sound cache at 48 kHz.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <vector>

#include "platform/process.h"
#include "shell/sound_cache.h"
#include "support/harness.h"

namespace snipora {
namespace {
namespace fs = std::filesystem;
using testing::call_json;

// Needs an ffmpeg program on the machine. A failed ASSERT leaves only this helper, so the calling
// test goes on and then fails on the missing input.
void ffmpeg(std::vector<std::string> args) {
  platform::ChildSpec make;
  make.quiet = true;
  make.argv = {"ffmpeg", "-nostdin", "-v", "error", "-y"};
  make.argv.insert(make.argv.end(), args.begin(), args.end());
  auto child = platform::start_child(make);
  ASSERT_TRUE(child.ok());
  ASSERT_EQ(platform::wait_child(*child), 0);
}

std::vector<float> samples_of(const std::string& id) {
  std::ifstream in(*sound_cache_path(id), std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Each sample is a 4-byte float in the machine's byte order; bytes left over after the last
  // whole sample are dropped.
  std::vector<float> out(bytes.size() / 4);
  std::memcpy(out.data(), bytes.data(), out.size() * 4);
  return out;
}

// Samples are interleaved and from and to count frames: with 2 channels, frame 3 of channel 1 is
// s[7]. The range must not be empty and must end within the samples.
double rms(const std::vector<float>& s, int channels, int channel, std::size_t from, std::size_t to) {
  double sum = 0;
  for (std::size_t i = from; i < to; ++i) sum += double(s[i * channels + channel]) * s[i * channels + channel];
  return std::sqrt(sum / double(to - from));
}

struct SoundDecode : ::testing::Test {
  testing::TempHome home;
  fs::path file(const std::string& name) { return home.root / name; }
};

// A 5.1 recording keeps its first two channels (440 Hz left, silent right here), resampled
// from 44.1 kHz; a mono one stays one channel.
TEST_F(SoundDecode, DecodesTheFirstTwoChannelsAt48k) {
  std::string six = file("six.mkv").string(), mono = file("mono.m4a").string();
  // The third channel holds a constant 0.5, so a decoder that mixed it into the first two would
  // break the silence expected on the right.
  ffmpeg({"-f", "lavfi", "-i", "aevalsrc=0.5*sin(2*PI*440*t)|0|0.5|0|0|0:s=44100:d=2:c=5.1", "-c:a", "aac", six});
  ffmpeg({"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=2", "-c:a", "aac", mono});

  auto r = call_json("sound_decode", {{"path", six}, {"prefix", ""}});
  ASSERT_TRUE(r.ok()) << r.error();
  json a = r->as_json();
  EXPECT_EQ(a["id"].get<std::string>().rfind("dec-", 0), 0u);
  ASSERT_EQ(a["channels"], 2);
  // Two seconds are 96000 frames; the 0.05 tolerance allows 2400 more or fewer, because AAC works
  // in blocks and may pad the ends.
  EXPECT_NEAR(a["frames"].get<double>() / 48000, 2.0, 0.05);
  auto s = samples_of(a["id"]);
  EXPECT_EQ(s.size(), a["frames"].get<std::size_t>() * 2);
  // Measures from 0.25 s to 1.75 s, away from the edges. A sine of amplitude 0.5 has an RMS of 0.5
  // / sqrt(2), about 0.354.
  EXPECT_NEAR(rms(s, 2, 0, 12000, 84000), 0.5 / std::sqrt(2.0), 0.02);
  EXPECT_LT(rms(s, 2, 1, 12000, 84000), 0.01);

  auto m = call_json("sound_decode", {{"path", mono}, {"prefix", "snd"}});
  ASSERT_TRUE(m.ok()) << m.error();
  EXPECT_EQ(m->as_json()["channels"], 1);
  EXPECT_EQ(m->as_json()["id"].get<std::string>().rfind("snd-", 0), 0u);
}

// A second of missing sound inside the track comes back as a second of silence.
TEST_F(SoundDecode, FillsAGapWithSilence) {
  std::string gap = file("gap.mkv").string();
  // Timestamps from one second onward move one second later, so the track has sound from 0 to 1 s,
  // nothing until 2 s, and sound again until 3 s.
  ffmpeg({"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=2", "-af",
          "asetpts='PTS+if(gte(T,1),1/TB,0)'", "-c:a", "pcm_s16le", gap});
  auto r = call_json("sound_decode", {{"path", gap}, {"prefix", ""}});
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_NEAR(r->as_json()["frames"].get<double>() / 48000, 3.0, 0.05);
  auto s = samples_of(r->as_json()["id"]);
  // Frames 52800 to 91200 are 1.1 s to 1.9 s, inside the gap with a margin. The next check starts
  // at about 2.08 s, where the tone must be back in its right place.
  EXPECT_LT(rms(s, 1, 0, 52800, 91200), 1e-4);
  EXPECT_GT(rms(s, 1, 0, 100000, 140000), 0.05);
}

TEST_F(SoundDecode, FailuresSayWhatIsWrongAndLeaveNoCache) {
  std::string silent = file("picture.mp4").string(), junk = file("junk.mp4").string();
  ffmpeg({"-f", "lavfi", "-i", "testsrc=size=64x48:rate=5:duration=1", "-pix_fmt", "yuv420p", silent});
  testing::write_file(junk, std::string(4096, 'x'));
  EXPECT_EQ(call_json("sound_decode", {{"path", silent}, {"prefix", ""}}).error(), "This file has no sound.");
  // Only the start of the message is compared, as the rest depends on the decoder.
  EXPECT_EQ(call_json("sound_decode", {{"path", junk}, {"prefix", ""}}).error().rfind("The sound could not be decoded: ", 0), 0u);
  // Names are files, never the container library's protocols.
  for (const std::string& name : std::vector<std::string>{file("none.mp4").string(), "concat:" + silent, "http://127.0.0.1:9/a.mp4"})
    EXPECT_EQ(call_json("sound_decode", {{"path", name}, {"prefix", ""}}).error().rfind("Cannot open the file: ", 0), 0u) << name;
  std::error_code ec;
  // With an error code, is_empty answers false if the folder is missing, so the test fails instead
  // of throwing. The folder must exist and hold nothing from the failed decodes.
  EXPECT_TRUE(fs::is_empty(sound_folder(), ec));
}

}  // namespace
}  // namespace snipora
