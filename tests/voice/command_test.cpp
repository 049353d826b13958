// voice_clean_cache through the real dispatcher and the real libraries.
#include <gtest/gtest.h>

#include <mutex>

#include "shell/dispatch.h"
#include "shell/sound_cache.h"
#include "voice/clean_voice.h"
#include "voice_fixtures.h"

namespace snipora::voice::testing {
namespace {
namespace fs = std::filesystem;

// Collects `voice-progress` payloads for the life of the object.
struct ProgressLog {
  std::mutex lock;
  std::vector<json> values;
  ProgressLog() {
    AppHandle app;
    app.sink = std::make_shared<std::function<void(const std::string&, const json&)>>(
        [this](const std::string& name, const json& payload) {
          if (name != "voice-progress") return;
          std::lock_guard<std::mutex> g(lock);
          values.push_back(payload);
        });
    set_app_handle(app);
  }
  // Detaches the sink, which points into this object, before the members go away.
  ~ProgressLog() { set_app_handle(AppHandle{}); }
};

// A folder that does not exist gives an empty list; directory_iterator would throw on it.
std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> v;
  if (fs::exists(dir))
    for (const auto& e : fs::directory_iterator(dir)) v.push_back(e.path().filename().string());
  std::sort(v.begin(), v.end());
  return v;
}

// The channel count is a full 64-bit value so that tests can send absurdly large ones. It cannot
// carry a negative number, so that case builds its own call.
Reply clean(const std::string& id, std::uint64_t channels, double strength = 1.0) {
  return snipora::testing::call_json("voice_clean_cache", {{"id", id}, {"channels", channels}, {"strength", strength}});
}

// Cleans `bytes` as cache "in" and returns the new cache's samples.
std::vector<float> clean_bytes(const std::string& bytes, std::uint64_t channels, std::string* id = nullptr) {
  const auto in = sound_cache_path("in");
  // The same input name is written over on every call, so several cleanings in one test leave a
  // single input file.
  snipora::testing::write_file(*in, bytes);
  auto r = clean("in", channels);
  EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error());
  // gtest's fatal assertions need a void function, so a failed call is recorded above and ends
  // here with no samples.
  if (!r.ok()) return {};
  const std::string out_id = r->as_json().get<std::string>();
  if (id) *id = out_id;
  return read_f32(*sound_cache_path(out_id));
}

TEST(VoiceCleanCache, StereoBecomesTheCleanedMeanOfSameLength) {
  Home home;
  auto left = low_noise(48000 + 333, 51), right = low_noise(48000 + 333, 52);
  std::vector<float> stereo, mean;
  for (std::size_t i = 0; i < left.size(); ++i) {
    stereo.push_back(left[i]);
    stereo.push_back(right[i]);
    // Written to match the downmix to the bit, since the two results are compared below without a
    // tolerance.
    mean.push_back((left[i] + right[i]) / 2.0f);
  }
  std::string id;
  auto from_stereo = clean_bytes(f32_bytes(stereo), 2, &id);
  EXPECT_EQ(id.rfind("voice-", 0), 0u) << id;
  EXPECT_EQ(from_stereo.size(), left.size());
  auto from_mono = clean_bytes(f32_bytes(mean), 1);
  EXPECT_EQ(from_stereo, from_mono);
  // Only the inputs and the two results remain: no "den" or "pass1" files.
  auto names = names_in(sound_folder());
  // Three files: "in", which the mono run wrote over, and one result for each run.
  EXPECT_EQ(names.size(), 3u);
  for (const auto& n : names) EXPECT_EQ(fs::path(n).extension(), ".f32") << n;
}

TEST(VoiceCleanCache, ZeroChannelsAndTrailingBytesReadAsWholeMonoFrames) {
  Home home;
  auto x = low_noise(30000, 53);
  auto mono = clean_bytes(f32_bytes(x), 1);
  EXPECT_EQ(mono.size(), x.size());
  // A channel count of 0 is taken as 1.
  EXPECT_EQ(clean_bytes(f32_bytes(x), 0), mono);
  // Three bytes are less than one 4-byte sample, so 120003 bytes still read as 30000 samples.
  EXPECT_EQ(clean_bytes(f32_bytes(x) + "\x01\x02\x03", 1), mono);
}

TEST(VoiceCleanCache, EmptyCacheGivesAnEmptyCacheAndProgressEndsAtOne) {
  Home home;
  ProgressLog log;
  std::string id;
  auto out = clean_bytes("", 1, &id);
  EXPECT_TRUE(out.empty());
  // An empty vector alone proves little, because clean_bytes also returns one when the call fails.
  EXPECT_TRUE(fs::exists(*sound_cache_path(id)));
  std::lock_guard<std::mutex> g(log.lock);
  ASSERT_FALSE(log.values.empty());
  EXPECT_EQ(log.values.back(), json(1.0));
  for (const auto& v : log.values) {
    // A fraction that is not finite would arrive as null, so the type is checked before the value
    // is read.
    ASSERT_TRUE(v.is_number());
    EXPECT_GE(v.get<double>(), 0.0);
    EXPECT_LE(v.get<double>(), 1.0);
  }
}

TEST(VoiceCleanCache, IdsAreCheckedBeforeAnyFileIsTouched) {
  Home home;
  const auto folder = home.home.cache() / "sound";
  // A dot is refused anywhere in an id, not just in "..", and so are the empty id and a letter
  // outside ASCII.
  for (const char* bad : {"", "a/b", "a.b", "../in", "in.f32", "ö"}) {
    auto r = clean(bad, 1);
    ASSERT_FALSE(r.ok()) << bad;
    EXPECT_EQ(r.error(), "bad id") << bad;
  }
  // The sound folder itself must not have been created by the refused calls.
  EXPECT_FALSE(fs::exists(folder));
}

TEST(VoiceCleanCache, RefusedArgumentsAndMissingCache) {
  Home home;
  // A valid cache stands ready, so the refusals below can only come from the channel count.
  snipora::testing::write_file(*sound_cache_path("in"), f32_bytes(std::vector<float>(3000, 0.1f)));
  for (std::uint64_t channels : {3ull, 64ull, 1ull << 40}) {
    auto r = clean("in", channels);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), "bad channels");
  }
  auto missing = clean("nothere", 1);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "No such file or directory (os error 2)");
  EXPECT_EQ(names_in(sound_folder()), (std::vector<std::string>{"in.f32"}));
  auto wrong = snipora::testing::call_json("voice_clean_cache", {{"id", "in"}, {"channels", -1}, {"strength", 1}});
  EXPECT_FALSE(wrong.ok());
}

TEST(VoiceCleanCache, ProgressClimbsThroughTheStages) {
  Home home;
  ProgressLog log;
  auto out = clean_bytes(f32_bytes(low_noise(48000 * 3, 54)), 1);
  EXPECT_EQ(out.size(), 48000u * 3);
  std::lock_guard<std::mutex> g(log.lock);
  ASSERT_GE(log.values.size(), 7u);  // three blocks in each pass, and the end
  std::vector<double> v;
  for (const auto& j : log.values) v.push_back(j.get<double>());
  for (std::size_t i = 1; i < v.size(); ++i) EXPECT_GE(v[i], v[i - 1]);
  // For three seconds the frame pass reports 0.64, 0.73 and 0.82, and the final pass goes on with
  // 0.88, 0.94 and 1. The value looked for is the border between the two.
  EXPECT_NE(std::find_if(v.begin(), v.end(), [](double p) { return std::fabs(p - 0.82) < 1e-9; }), v.end());
  EXPECT_EQ(v.back(), 1.0);
}

TEST(VoiceProgress, NonFiniteFractionsTravelAsNull) {
  std::vector<json> seen;
  AppHandle app;
  app.sink = std::make_shared<std::function<void(const std::string&, const json&)>>(
      [&](const std::string& name, const json& payload) {
        EXPECT_EQ(name, "voice-progress");
        seen.push_back(payload);
      });
  emit_voice_progress(app, 0.25);
  emit_voice_progress(app, std::nan(""));
  emit_voice_progress(app, INFINITY);
  // A json made from NaN or infinity is still a number in memory and would not equal null, so this
  // shows that the replacement happens before the payload reaches the sink.
  EXPECT_EQ(seen, (std::vector<json>{json(0.25), json(nullptr), json(nullptr)}));
}

}  // namespace
}  // namespace snipora::voice::testing
