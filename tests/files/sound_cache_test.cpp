// Sound caches through the dispatcher, and the device facts.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/statvfs.h>

#include <fstream>
#include <set>
#include <thread>

#include "platform/process.h"
#include "shell/args.h"
#include "shell/device.h"
#include "shell/sound_cache.h"
#include "support/harness.h"

namespace snipora {
namespace {
namespace fs = std::filesystem;
using testing::call;
using testing::call_json;

Bytes bytes_of(std::string_view s) { return Bytes(s.begin(), s.end()); }

// Reads the reply without checking it; callers must know that it succeeded and holds bytes.
std::string text_of(const Reply& r) {
  const Bytes& b = r->as_bytes();
  return std::string(b.begin(), b.end());
}

std::string new_id(const std::string& prefix = "") { return call_json("cache_new", {{"prefix", prefix}})->as_json(); }

// The body may be raw bytes or a JSON object with a "b64" text, and the id goes in a header either
// way.
Reply append(const std::string& id, Payload body) { return call("cache_append", std::move(body), {{"id", id}}); }

Reply read(const std::string& id, std::uint64_t start, std::uint64_t len) {
  return call_json("cache_read", {{"id", id}, {"start", start}, {"len", len}});
}

struct SoundCaches : ::testing::Test {
  testing::TempHome home;
};

// An id reads prefix-time-counter, with the time in microseconds and both numbers in hex. An empty
// prefix becomes "snd".
TEST_F(SoundCaches, IdsCarryPrefixTimeAndCounter) {
  std::string a = new_id(), b = new_id("voice");
  ASSERT_EQ(a.rfind("snd-", 0), 0u) << a;
  ASSERT_EQ(b.rfind("voice-", 0), 0u) << b;
  auto counter = [](const std::string& id) { return std::stoull(id.substr(id.rfind('-') + 1), nullptr, 16); };
  auto micros = [](const std::string& id) {
    // The time lies between the first and last dash, which holds only while the prefix itself has
    // no dash.
    auto first = id.find('-'), last = id.rfind('-');
    return std::stoull(id.substr(first + 1, last - first - 1), nullptr, 16);
  };
  // One counter serves all prefixes, so the "voice" id follows directly on the "snd" one.
  EXPECT_EQ(counter(b), counter(a) + 1);
  auto now = std::chrono::duration_cast<std::chrono::microseconds>(
                 std::chrono::system_clock::now().time_since_epoch()).count();
  EXPECT_LE(micros(a), static_cast<unsigned long long>(now));
  // The lower bound is one minute back, which would expose a time in another unit or from another
  // clock.
  EXPECT_GT(micros(a), static_cast<unsigned long long>(now) - 60'000'000ull);
  for (const auto& id : {a, b})
    for (char c : id) EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(c)) || std::isalpha(c) || c == '-') << id;
  for (const auto& id : {a, b}) EXPECT_EQ(id.find_first_of("ABCDEF"), std::string::npos);
}

// The counter starts at 0 in every process: run this test again in a process of its own.
TEST(SoundCacheRun, FirstIdsOfARunEndInZeroThenOne) {
  // This branch runs in the child process only. It makes the first two ids of that process and
  // hands the verdict to the parent as its exit code.
  if (std::getenv("SNIPORA_FRESH_RUN")) {
    testing::TempHome home;
    std::string a = new_id(), b = new_id("voice");
    // The size test comes first because size() - 2 would wrap around for a shorter string.
    bool ok = a.size() > 2 && a.compare(a.size() - 2, 2, "-0") == 0 && b.compare(b.size() - 2, 2, "-1") == 0;
    std::_Exit(ok ? 0 : 1);
  }
  platform::ChildSpec launch;
  // The same binary is started with a filter for this single test, so no other test can use up
  // counter values first.
  launch.argv = {"/proc/self/exe", "--gtest_filter=SoundCacheRun.FirstIdsOfARunEndInZeroThenOne"};
  launch.quiet = true;
  setenv("SNIPORA_FRESH_RUN", "1", 1);
  auto child = platform::start_child(launch);
  // Cleared right after the start; otherwise a repeated run in this process would take the child's
  // branch and exit the whole test program.
  unsetenv("SNIPORA_FRESH_RUN");
  ASSERT_TRUE(child.ok()) << child.error();
  EXPECT_EQ(platform::wait_child(*child), 0);
}

TEST_F(SoundCaches, IdsMadeAtOnceNeverShareACounter) {
  std::vector<std::thread> threads;
  // The eight lists exist before any thread starts and each thread appends to its own, so they
  // need no lock.
  std::vector<std::vector<std::string>> ids(8);
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 500; ++i) ids[t].push_back(new_sound_cache_id(t % 2 ? "voice" : ""));
    });
  for (auto& t : threads) t.join();
  std::set<std::string> counters;
  for (auto& list : ids)
    for (auto& id : list) counters.insert(id.substr(id.rfind('-')));
  // 8 threads times 500 ids: one repeated counter would make the set smaller than 4000.
  EXPECT_EQ(counters.size(), 4000u);
}

TEST_F(SoundCaches, RefusedIds) {
  // Path separators, dots, spaces, non-ASCII letters and the empty id are all refused by read,
  // size and append. Removing such an id still reports success.
  for (std::string id : {"../x", "a b", "", "a.f32", "x/y", "caf\xc3\xa9"}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(read(id, 0, 10).error(), "bad id");
    EXPECT_EQ(call_json("cache_size", {{"id", id}}).error(), "bad id");
    EXPECT_TRUE(call_json("cache_remove", {{"id", id}}).ok());
    EXPECT_EQ(append(id, bytes_of("abcd")).error(), "bad id");
  }
  // A prefix is not checked at creation, only by every later use.
  std::string spaced = new_id("my clip");
  EXPECT_EQ(call_json("cache_size", {{"id", spaced}}).error(), "bad id");
  EXPECT_EQ(call("cache_append", bytes_of("abcd")).error(), "bad id");                // no id header
  // The id is acceptable here, so the error comes from the body: a "b64" value that is a number is
  // not taken as bytes.
  EXPECT_EQ(call("cache_append", json{{"b64", 5}}, {{"id", "ok"}}).error(), "expected raw bytes");
  EXPECT_EQ(call("cache_append", json{{"b64", 5}}).error(), "bad id");                // id first
  EXPECT_EQ(call("cache_append", bytes_of("abcd"), {{"id", "caf\xc3\xa9"}}).error(), "bad id");
  EXPECT_FALSE(fs::exists(home.root / "x.f32"));
}

TEST_F(SoundCaches, AppendSizeReadRemove) {
  std::string id = new_id();
  // An id that was never appended to has size 0 and is not an error, unlike reading a removed one
  // further down.
  EXPECT_EQ(call_json("cache_size", {{"id", id}})->as_json(), 0);
  ASSERT_TRUE(append(id, bytes_of("01234567")).ok());
  EXPECT_EQ(call_json("cache_size", {{"id", id}})->as_json(), 8);
  ASSERT_TRUE(append(id, json{{"b64", "ODk="}}).ok());  // "89"
  ASSERT_TRUE(append(id, Bytes{}).ok());                // changes nothing
  // Raw and base64 appends land in one file, in call order: "01234567", then "89".
  EXPECT_EQ(testing::read_file(home.cache() / "sound" / (id + ".f32")), "0123456789");

  // The content is 10 bytes long. A start at or past the end answers with no bytes and no error,
  // and a length past the end is cut: 9 with 100 gives only "9". In the last row start + len would
  // wrap around in 64 bits, so the sum must not decide the window.
  struct Case {
    std::uint64_t start, len;
    std::string want;
  } cases[] = {{0, 100, "0123456789"}, {10, 5, ""}, {11, 5, ""}, {3, 0, ""}, {0, 10, "0123456789"},
               {9, 100, "9"},          {2, 3, "234"}, {~0ull, ~0ull, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + "+" + std::to_string(c.len));
    auto r = read(id, c.start, c.len);
    ASSERT_TRUE(r.ok()) << r.error();
    ASSERT_TRUE(r->is_bytes());
    EXPECT_EQ(text_of(r), c.want);
  }
  ASSERT_TRUE(call_json("cache_remove", {{"id", id}}).ok());
  EXPECT_EQ(call_json("cache_size", {{"id", id}})->as_json(), 0);
  // After removal the size reads 0 again, but a read reports the system's error.
  EXPECT_EQ(read(id, 0, 1).error(), "No such file or directory (os error 2)");
  EXPECT_TRUE(call_json("cache_remove", {{"id", id}}).ok());  // already gone
}

TEST_F(SoundCaches, ReadAnswersAtMost64MiB) {
  std::string id = new_id();
  fs::path file = *sound_cache_path(id);
  {
    std::ofstream out(file, std::ios::binary);
    // Seeking past the end and writing one byte gives a file of 67108864 + 100 bytes whose gap
    // reads as zeros, without writing 64 MiB here.
    out.seekp(64 * 1024 * 1024 + 99);
    out.put('z');
  }
  auto r = read(id, 0, 1ull << 40);
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r->as_bytes().size(), 67108864u);
  // Ten bytes remain from this offset, the last being the 'z', so data beyond the size limit of
  // one answer is reached with a later start.
  auto tail = read(id, 64 * 1024 * 1024 + 90, 100);
  ASSERT_TRUE(tail.ok());
  EXPECT_EQ(tail->as_bytes().size(), 10u);
  EXPECT_EQ(tail->as_bytes().back(), 'z');
}

TEST_F(SoundCaches, RawAndBase64BodiesThroughTheDispatcherMatch) {
  std::string raw = new_id(), b64 = new_id();
  Bytes block(300000);
  // The i >> 9 term varies the pattern between stretches of 512 bytes, so blocks that are swapped
  // or shifted show up.
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>(i * 7 + (i >> 9));
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(append(raw, block).ok());
    ASSERT_TRUE(append(b64, json{{"b64", encode_base64(block)}}).ok());
  }
  EXPECT_EQ(testing::read_file(*sound_cache_path(raw)), testing::read_file(*sound_cache_path(b64)));
  EXPECT_EQ(call_json("cache_size", {{"id", raw}})->as_json(), 900000);
}

TEST_F(SoundCaches, ArgumentErrorsComeFirst) {
  // A negative start fails while the arguments are read, before the id "x" is looked up as a
  // cache.
  auto r = call_json("cache_read", {{"id", "x"}, {"start", -1}, {"len", 3}});
  EXPECT_NE(r.error().find("invalid args `start` for command `cache_read`"), std::string::npos) << r.error();
}

TEST(DeviceFacts, InfoDescribesThisMachine) {
  auto r = call_json("device_info", json::object());
  ASSERT_TRUE(r.ok());
  const json& info = r->as_json();
  EXPECT_EQ(info["os"], "linux");
  EXPECT_EQ(info["arch"], "x86_64");
  EXPECT_EQ(info["cores"], static_cast<std::int64_t>(std::thread::hardware_concurrency()));
  // The amount must be a JSON floating-point number even when it happens to be whole.
  EXPECT_TRUE(info["ram_gb"].is_number_float());
  EXPECT_GT(info["ram_gb"].get<double>(), 0.1);
  EXPECT_GE(info["free_ram_gb"].get<double>(), 0.0);
  EXPECT_LE(info["free_ram_gb"].get<double>(), info["ram_gb"].get<double>());
}

TEST(DeviceFacts, VolumeChoiceFromTheMountTable) {
  const char* table =
      "22 1 0:21 / /proc rw - proc proc rw\n"
      "1 0 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
      "30 1 8:2 / /Volumes/Data rw master:3 - ext4 /dev/sdb1 rw\n"
      "31 1 0:40 / /mnt/net rw - nfs4 server:/x rw\n"
      "32 1 8:3 / /mnt/with\\040space rw - xfs /dev/sdc rw\n"
      "33 1 8:4 / /Volumes/Data rw - ext4 /dev/sdd1 rw\n"
      "broken line\n";
  // Seven lines give six entries, since the broken one is skipped. The optional fields before the
  // lone dash vary from none to one here, so the file system type has to be found after the dash
  // and not at a fixed position.
  auto mounts = parse_mountinfo(table);
  ASSERT_EQ(mounts.size(), 6u);
  // The mount table writes a space as octal \040, which has to be decoded before paths can be
  // compared.
  EXPECT_EQ(mounts[4].mount_point, "/mnt/with space");
  // The deepest matching mount point wins, but only at a path boundary: /Volumes/Data2 does not
  // belong to /Volumes/Data. The proc and nfs4 mounts are passed over, so paths below them fall to
  // "/". A relative or empty path has no volume.
  struct Case {
    const char* path;
    std::optional<std::string> volume;
  } cases[] = {{"/Volumes/Data/clip.mov", "/Volumes/Data"}, {"/Volumes/Data", "/Volumes/Data"},
               {"/Volumes/Data2/clip.mov", "/"},           {"/mnt/net/clip.mov", "/"},
               {"/proc/self", "/"},                         {"/mnt/with space/a", "/mnt/with space"},
               {"clip.mov", std::nullopt},                  {"", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(volume_for(mounts, c.path), c.volume) << c.path;
}

TEST(DeviceFacts, DiskFree) {
  testing::TempHome home;
  auto figure = [](const fs::path& p) {
    struct statvfs st {};
    // f_bavail counts the blocks open to unprivileged users, in units of f_frsize.
    EXPECT_EQ(::statvfs(p.c_str(), &st), 0);
    return static_cast<std::uint64_t>(st.f_bavail) * st.f_frsize;
  };
  auto free_of = [](const std::string& p) { return call_json("disk_free", {{"path", p}})->as_json().get<std::uint64_t>(); };
  // Free space moves while tests run elsewhere: compare within a margin.
  auto near = [](std::uint64_t a, std::uint64_t b) { return (a > b ? a - b : b - a) < (256ull << 20); };
  // An empty path asks about the sound folder, which must exist once the call has returned.
  std::uint64_t empty = free_of("");
  EXPECT_TRUE(fs::is_directory(home.cache() / "sound"));
  EXPECT_TRUE(near(empty, figure(home.cache() / "sound"))) << empty;
  // For a file that does not exist yet, the answer is the free space where it would be created.
  EXPECT_TRUE(near(free_of((home.root / "not-there.mov").string()), figure(home.root)));
  // A relative path has no volume to measure and gives 0, not an error.
  EXPECT_EQ(free_of("relative/clip.mov"), 0u);
}

}  // namespace
}  // namespace snipora
