// optimize_media with a fake converter and with the real ffmpeg, and keep_awake.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <future>
#include <mutex>
#include <thread>

#include "platform/process.h"
#include "shell/convert.h"
#include "shell/dispatch.h"
#include "shell/keep_awake.h"
#include "support/harness.h"

namespace snipora {
namespace {
namespace fs = std::filesystem;
using testing::call_json;

// The name goes into the copy's file name as well. Despite it the converter is told to use
// libx264, as the tests below check.
const char* kHevc = "PresetHEVCHighestQuality";

// Collects the events that commands emit while it lives.
struct EventLog {
  std::mutex lock;
  std::vector<std::pair<std::string, json>> events;
  AppHandle saved = app_handle();
  EventLog() {
    AppHandle h;
    h.sink = std::make_shared<std::function<void(const std::string&, const json&)>>(
        [this](const std::string& name, const json& payload) {
          std::lock_guard<std::mutex> g(lock);
          events.emplace_back(name, payload);
        });
    set_app_handle(h);
  }
  // Without this, a command run later would call a sink whose log is gone.
  ~EventLog() { set_app_handle(saved); }
  std::vector<json> of(const std::string& name) {
    std::lock_guard<std::mutex> g(lock);
    std::vector<json> out;
    for (auto& [n, p] : events)
      if (n == name) out.push_back(p);
    return out;
  }
};

void write_program(const fs::path& path, const std::string& text) {
  testing::write_file(path, text);
  fs::permissions(path, fs::perms::owner_all);
}

// Replaces the programs found on PATH for the life of the object.
struct FakePath {
  std::string saved = std::getenv("PATH") ? std::getenv("PATH") : "";
  explicit FakePath(const fs::path& bin, bool keep_system = true) {
    // bin goes in front, so its programs hide system ones of the same name. The system part is
    // kept for the scripts, which call sleep, head and tr; without it nothing but bin is searched.
    setenv("PATH", (bin.string() + (keep_system ? ":" + saved : "")).c_str(), 1);
  }
  ~FakePath() { setenv("PATH", saved.c_str(), 1); }
};

TEST(ConvertNames, CopyAndPartialNames) {
  // The size is written in hex: 4096 gives 1000 and 255 gives ff. The last extension alone is
  // dropped, a leading dot does not start one, and a trailing slash is ignored. A source with no
  // usable name becomes video.
  struct Case {
    std::string source;
    std::uint64_t size;
    std::string copy;
  } cases[] = {{"/v/clip.final.mov", 4096, "clip.final-1000-PresetHEVCHighestQuality.mov"},
               {"/v/clip", 0, "clip-0-PresetHEVCHighestQuality.mov"},
               {"/v/.hidden", 255, ".hidden-ff-PresetHEVCHighestQuality.mov"},
               {"/v/dir/", 1, "dir-1-PresetHEVCHighestQuality.mov"},
               {"/", 1, "video-1-PresetHEVCHighestQuality.mov"},
               {"/v/..", 1, "video-1-PresetHEVCHighestQuality.mov"},
               {"", 1, "video-1-PresetHEVCHighestQuality.mov"},
               {"a.", 16, "a-10-PresetHEVCHighestQuality.mov"}};
  for (const auto& c : cases) EXPECT_EQ(converted_copy_name(c.source, c.size, kHevc), c.copy) << c.source;
  EXPECT_EQ(partial_copy_name("clip.final-1000-PresetHEVCHighestQuality.mov"),
            "clip.final-1000-PresetHEVCHighestQuality.partial.mov");
  EXPECT_NE(preset_arguments(kHevc), nullptr);
  EXPECT_NE(preset_arguments("PresetAppleM4A"), nullptr);
  EXPECT_EQ(preset_arguments("presethevchighestquality"), nullptr);
  EXPECT_EQ(preset_arguments("../x"), nullptr);
}

TEST(ConvertNames, ProgressLines) {
  using P = std::optional<std::optional<double>>;
  // The outer optional is empty when the line holds no usable time, the inner one when there is a
  // time but no fraction to give, as for 0 of a clip of length 0. 4550000 microseconds of 10 s
  // make 0.455; 12 s of 10 is held to 1.0 and a negative time to 0.0. N/A and 12x are not taken as
  // numbers.
  struct Case {
    std::string line;
    double duration;
    P want;
  } cases[] = {{"out_time_us=4550000", 10, P(0.455)},  {"out_time_us=12000000", 10, P(1.0)},
               {"out_time_us=-5000", 10, P(0.0)},      {"out_time_us=0", 10, P(0.0)},
               {"out_time_us=N/A", 10, std::nullopt},  {"out_time_ms=4550000", 10, std::nullopt},
               {"progress=continue", 10, std::nullopt}, {"frame=12", 10, std::nullopt},
               {"", 10, std::nullopt},                  {"out_time_us=", 10, std::nullopt},
               {"out_time_us=12x", 10, std::nullopt},   {"out_time_us=5", 0, P(1.0)},
               {"out_time_us=0", 0, P(std::optional<double>())}};
  for (const auto& c : cases) {
    auto got = progress_of_line(c.line, c.duration);
    ASSERT_EQ(got.has_value(), c.want.has_value()) << c.line;
    if (!got) continue;
    ASSERT_EQ(got->has_value(), c.want->has_value()) << c.line;
    if (got->has_value()) {
      EXPECT_DOUBLE_EQ(**got, **c.want) << c.line;
    }
  }
}

struct FakeConverter : ::testing::Test {
  testing::TempHome home;
  fs::path bin = home.root / "bin";
  fs::path source = home.root / "in" / "clip.final.mov";
  fs::path working = home.cache() / "working";
  // Empty until SetUp has written the scripts. Members are destroyed in reverse order, so PATH is
  // restored before home goes.
  std::optional<FakePath> path;
  void SetUp() override {
    // Logs its arguments and one line per start, then writes to its last argument without the
    // file: prefix. The output covers awkward cases: a time of N/A, a line ending in a carriage
    // return, a time past the end and a last line with no line break. The 300000 bytes on stderr
    // are more than a pipe usually holds, so a caller that collected stderr without reading it
    // would hang here. The text must begin with #! at its first byte.
    write_program(bin / "ffmpeg", R"(#!/bin/sh
for a in "$@"; do printf '%s\n' "$a"; done > "$FAKE_DIR/args"
echo run >> "$FAKE_DIR/runs"
for a in "$@"; do last="$a"; done
out="${last#file:}"
printf 'frame=1\nout_time_us=N/A\nprogress=continue\n'
printf 'out_time_us=2500000\r\nprogress=continue\n'
head -c 300000 /dev/zero | tr '\0' 'e' >&2
sleep "${FAKE_SLEEP:-0}"
printf 'out_time_us=5000000\nprogress=continue\n'
if [ "${FAKE_EXIT:-0}" != 0 ]; then printf 'half' > "$out"; exit "$FAKE_EXIT"; fi
printf 'converted' > "$out"
printf 'out_time_us=12000000\nprogress=end'
)");
    write_program(bin / "ffprobe", "#!/bin/sh\necho 10.000000\n");
    setenv("FAKE_DIR", home.root.c_str(), 1);
    path.emplace(bin);
    testing::write_file(source, std::string(4096, 'v'));
  }
  void TearDown() override {
    unsetenv("FAKE_EXIT");
    unsetenv("FAKE_SLEEP");
  }
  Reply convert(const std::string& src, const std::string& preset = kHevc) {
    return call_json("optimize_media", {{"path", src}, {"preset", preset}});
  }
  int runs() {
    std::string r = testing::read_file(home.root / "runs");
    return static_cast<int>(std::count(r.begin(), r.end(), '\n'));
  }
  std::vector<std::string> args() {
    std::vector<std::string> out;
    std::istringstream in(testing::read_file(home.root / "args"));
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
};

TEST_F(FakeConverter, ConvertsIntoTheNamedCopyWithProgress) {
  EventLog log;
  auto r = convert(source.string());
  ASSERT_TRUE(r.ok()) << r.error();
  fs::path copy = working / "clip.final-1000-PresetHEVCHighestQuality.mov";
  EXPECT_EQ(r->as_json(), copy.string());
  EXPECT_EQ(testing::read_file(copy), "converted");
  EXPECT_FALSE(fs::exists(working / "clip.final-1000-PresetHEVCHighestQuality.partial.mov"));

  auto events = log.of("optimize-progress");
  // N/A sends nothing. With the length fixed at 10 s by the fake ffprobe, the line with the
  // carriage return still gives 0.25, and the final 12 s is held to 1.0.
  ASSERT_EQ(events.size(), 3u);
  std::vector<double> ps;
  for (auto& e : events) {
    EXPECT_EQ(e["path"], source.string());
    ps.push_back(e["p"].get<double>());
  }
  EXPECT_EQ(ps, (std::vector<double>{0.25, 0.5, 1.0}));

  auto a = args();
  ASSERT_FALSE(a.empty());
  // The converter writes under the partial name and the copy appears under its final name at the
  // end, so a stopped run does not pass for a finished copy. The file: prefix makes ffmpeg take
  // the rest as a plain path.
  EXPECT_EQ(a.back(), "file:" + (working / "clip.final-1000-PresetHEVCHighestQuality.partial.mov").string());
  auto has = [&](const std::string& x, const std::string& next) {
    for (std::size_t i = 0; i + 1 < a.size(); ++i)
      if (a[i] == x && a[i + 1] == next) return true;
    return false;
  };
  EXPECT_TRUE(has("-i", "file:" + source.string()));
  EXPECT_TRUE(has("-c:v", "libx264"));
  EXPECT_TRUE(has("-progress", "pipe:1"));
  EXPECT_TRUE(has("-f", "mov"));

  // Found again: nothing runs, nothing is sent.
  auto again = convert(source.string());
  EXPECT_EQ(again->as_json(), copy.string());
  EXPECT_EQ(runs(), 1);
  EXPECT_EQ(log.of("optimize-progress").size(), 3u);
}

TEST_F(FakeConverter, EmptyCopyIsRedone) {
  fs::path copy = working / "clip.final-1000-PresetHEVCHighestQuality.mov";
  testing::write_file(copy, "");
  ASSERT_TRUE(convert(source.string()).ok());
  EXPECT_EQ(runs(), 1);
  EXPECT_EQ(testing::read_file(copy), "converted");
}

TEST_F(FakeConverter, FailureRemovesThePartialCopy) {
  setenv("FAKE_EXIT", "1", 1);
  auto r = convert(source.string());
  EXPECT_EQ(r.error(), "This video could not be prepared. Is the disk full?");
  EXPECT_EQ(runs(), 1);
  // The fake writes half before it exits, so an empty folder shows that the partial file was
  // deleted.
  EXPECT_TRUE(fs::is_empty(working));
}

TEST_F(FakeConverter, AWaitThatFailsIsNotAFinishedConversion) {
  // With SIGCHLD ignored the system reaps children itself, so waiting for one fails.
  struct sigaction ignore {}, saved {};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(::sigaction(SIGCHLD, &ignore, &saved), 0);
  // The checks wait until the old handler is back, because a failing ASSERT returns at once and
  // would leave SIGCHLD ignored for the tests that follow.
  auto r = convert(source.string());
  ::sigaction(SIGCHLD, &saved, nullptr);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "No child processes (os error 10)");
  EXPECT_FALSE(fs::exists(working / "clip.final-1000-PresetHEVCHighestQuality.mov"));
}

TEST_F(FakeConverter, SourceThatCannotBeExaminedGivesSizeZero) {
  auto r = convert((home.root / "in" / "gone.mts").string());
  // The fake never opens its input, so the run succeeds even though the source does not exist.
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(fs::path(r->as_json().get<std::string>()).filename(), "gone-0-PresetHEVCHighestQuality.mov");
}

TEST_F(FakeConverter, UnknownPresetIsRefusedBeforeAnythingRuns) {
  for (std::string preset : {"../../evil", "PresetNope", "", "-vf"}) {
    auto r = convert(source.string(), preset);
    EXPECT_EQ(r.error(), "This video could not be prepared: unknown preset.") << preset;
  }
  // A path given to the system as a C string would end at the zero byte and name the real source,
  // so it is refused.
  EXPECT_EQ(convert(source.string() + std::string(1, '\0') + "x").error(), "Invalid argument (os error 22)");
  EXPECT_FALSE(fs::exists(home.root / "runs"));
  EXPECT_FALSE(fs::exists(working));
}

TEST_F(FakeConverter, SameSourceAtOnceSharesNoPartialFile) {
  setenv("FAKE_SLEEP", "0.3", 1);
  // async forces a thread for each call; the default policy could put both off until get and run
  // them one after the other. The 0.3 s sleep keeps the first conversion going while the second
  // call comes in.
  auto first = std::async(std::launch::async, [&] { return convert(source.string()); });
  auto second = std::async(std::launch::async, [&] { return convert(source.string()); });
  auto a = first.get(), b = second.get();
  ASSERT_TRUE(a.ok()) << a.error();
  ASSERT_TRUE(b.ok()) << b.error();
  EXPECT_EQ(a->as_json(), b->as_json());
  EXPECT_EQ(runs(), 1);
}

TEST_F(FakeConverter, MissingConverter) {
  fs::path only_nice = home.root / "only-nice";
  fs::create_directories(only_nice);
  fs::create_symlink("/usr/bin/nice", only_nice / "nice");
  // Of the programs only nice can be found, so the error is about the converter itself. This
  // object goes before the fixture's own FakePath, so PATH is unwound in order.
  FakePath narrow(only_nice, false);
  EXPECT_EQ(convert(source.string()).error(), "Could not start the converter: No such file or directory (os error 2)");
}

// A 10-bit HEVC clip with mono sound becomes 8-bit 4:2:0 H.264 with stereo AAC,
// which both web views decode.
TEST(RealConverter, TenBitHevcBecomesH264InMov) {
  testing::TempHome home;
  fs::path source = home.root / "take 1.mov";
  platform::ChildSpec make;
  make.quiet = true;
  make.argv = {"ffmpeg", "-nostdin", "-y", "-f", "lavfi", "-i", "testsrc=size=160x120:rate=10:duration=1.5",
               "-f", "lavfi", "-i", "sine=frequency=440:duration=1.5", "-c:v", "libx265", "-x265-params",
               "log-level=error", "-pix_fmt", "yuv420p10le", "-c:a", "aac", "-ac", "1",
               "-shortest", source.string()};
  auto child = platform::start_child(make);
  ASSERT_TRUE(child.ok());
  ASSERT_EQ(platform::wait_child(*child), 0);

  EventLog log;
  auto r = call_json("optimize_media", {{"path", source.string()}, {"preset", kHevc}});
  ASSERT_TRUE(r.ok()) << r.error();
  std::string copy = r->as_json();

  platform::ChildSpec probe;
  probe.pipe_stdout = true;
  probe.quiet = true;
  probe.argv = {"ffprobe", "-v", "error", "-show_entries",
                "stream=codec_type,codec_name,pix_fmt,profile,channels:format=format_name,duration", "-of", "json", copy};
  auto p = platform::start_child(probe);
  ASSERT_TRUE(p.ok());
  std::string out;
  char buf[4096];
  // Read to the end before waiting: a child with more output than the pipe holds would never exit
  // otherwise.
  for (ssize_t n; (n = ::read(p->out, buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
  ASSERT_EQ(platform::wait_child(*p), 0);
  json facts = json::parse(out);
  EXPECT_NE(facts["format"]["format_name"].get<std::string>().find("mov"), std::string::npos);
  EXPECT_NEAR(std::stod(facts["format"]["duration"].get<std::string>()), 1.5, 0.1);
  std::map<std::string, json> streams;
  for (auto& s : facts["streams"]) streams[s["codec_type"]] = s;
  EXPECT_EQ(streams["video"]["codec_name"], "h264");
  EXPECT_EQ(streams["video"]["pix_fmt"], "yuv420p");
  EXPECT_EQ(streams["video"]["profile"], "High");
  EXPECT_EQ(streams["audio"]["codec_name"], "aac");
  EXPECT_EQ(streams["audio"]["channels"], 2);

  auto events = log.of("optimize-progress");
  ASSERT_FALSE(events.empty());
  double last = -1;
  for (auto& e : events) {
    EXPECT_EQ(e["path"], source.string());
    double v = e["p"].get<double>();
    EXPECT_GE(v, last);
    last = v;
  }
  EXPECT_GT(last, 0.9);
}

// Children of this process whose program is `name`, still running.
std::vector<pid_t> children_named(const std::string& name) {
  std::vector<pid_t> out;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    std::string stat = testing::read_file(entry.path() / "stat");
    // A stat line reads like "12 (tail) S 7". The name may itself contain spaces or brackets, so
    // it runs from the first opening one to the last closing one; the state is then two characters
    // on and the parent's id four.
    auto open = stat.find('('), close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close + 4 >= stat.size()) continue;
    std::string comm = stat.substr(open + 1, close - open - 1);
    char state = stat[close + 2];
    pid_t ppid = static_cast<pid_t>(std::atoi(stat.c_str() + close + 4));
    // Linux keeps 15 characters of the name here, so a longer one would never match. A child in
    // state Z has ended but has not been waited for, and does not count.
    if (comm == name && ppid == ::getpid() && state != 'Z') out.push_back(std::stoi(entry.path().filename()));
  }
  return out;
}

TEST(KeepAwake, OneChildAtATime) {
  testing::TempHome home;
  fs::path bin = home.root / "bin";
  // Stands in for the inhibitor: records its arguments, then becomes its command.
  write_program(bin / "systemd-inhibit", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$FAKE_DIR/inhibit\"\n"
                                          "while [ $# -gt 0 ]; do case \"$1\" in --*) shift;; *) break;; esac; done\n"
                                          "exec \"$@\"\n");
  setenv("FAKE_DIR", home.root.c_str(), 1);
  FakePath path(bin);

  EXPECT_EQ(call_json("keep_awake", {{"on", false}})->as_json(), nullptr);
  EXPECT_FALSE(keep_awake_child());
  ASSERT_EQ(call_json("keep_awake", {{"on", true}})->as_json(), nullptr);
  auto first = keep_awake_child();
  ASSERT_TRUE(first);
  ASSERT_EQ(call_json("keep_awake", {{"on", true}})->as_json(), nullptr);
  auto second = keep_awake_child();
  ASSERT_TRUE(second);
  EXPECT_NE(*first, *second);
  // Signal 0 sends nothing and tells whether the id exists. A killed child keeps its id until it
  // is waited for, so a failure here shows that both have happened.
  EXPECT_NE(::kill(*first, 0), 0);  // killed and reaped
  // Wait for the stand-in to turn into tail.
  for (int i = 0; i < 3000 && children_named("tail").empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // exec keeps the process id, so tail has the id of the script that was started. If it never
  // appears, the loop gives up after 3000 waits of 20 ms, about a minute, and this check fails.
  EXPECT_EQ(children_named("tail"), std::vector<pid_t>{*second});
  // With --pid, tail ends by itself soon after this process does, so the inhibitor does not stay
  // behind if keep_awake is never turned off.
  EXPECT_EQ(testing::read_file(home.root / "inhibit"),
            "--what=idle:sleep\n--who=Snipora\n--why=Saving a video\ntail\n--pid=" + std::to_string(::getpid()) +
                "\n-f\n/dev/null\n");

  ASSERT_EQ(call_json("keep_awake", {{"on", false}})->as_json(), nullptr);
  EXPECT_FALSE(keep_awake_child());
  // No waiting loop here: the child must be gone by the time the command returns.
  EXPECT_TRUE(children_named("tail").empty());
  EXPECT_NE(::kill(*second, 0), 0);
}

TEST(KeepAwake, MissingInhibitorStartsNothing) {
  testing::TempHome home;
  fs::create_directories(home.root / "empty");
  FakePath path(home.root / "empty", false);
  // A failed start is not reported; the command answers null as it does on success.
  EXPECT_EQ(call_json("keep_awake", {{"on", true}})->as_json(), nullptr);
  EXPECT_FALSE(keep_awake_child());
}

}  // namespace
}  // namespace snipora
