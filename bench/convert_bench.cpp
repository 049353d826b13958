// optimize_media on a generated 60 s 1080p30 H.264/AAC clip and on the same clip as 10-bit
// HEVC (what a phone records), as the front end asks for it. "x_realtime" is the clip's length
// over the conversion's wall time; the aim is at least 2 on 8 cores. "cpu_s_per_s" is the
// processor time the converter spent per second of video, which does not depend on what else
// the machine runs: on n idle cores the conversion runs at about n / cpu_s_per_s times real
// time. The clips are made once in $TMPDIR/snipora-convert-bench and reused; that is not timed.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>

#include "platform/process.h"
#include "support/harness.h"

namespace snipora {
namespace {
namespace fs = std::filesystem;

constexpr double kSeconds = 60;

// Taken before the home below changes TMPDIR.
const fs::path& clip_folder() {
  static auto* dir = new fs::path(fs::temp_directory_path() / "snipora-convert-bench");
  return *dir;
}

testing::TempHome& home() {
  clip_folder();
  static auto* h = new testing::TempHome();
  return *h;
}

double child_cpu_seconds() {
  rusage u {};
  ::getrusage(RUSAGE_CHILDREN, &u);
  auto secs = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return secs(u.ru_utime) + secs(u.ru_stime);
}

// The source clip, made once: a moving test pattern with a tone.
std::string clip(bool hevc) {
  fs::path path = clip_folder() / (hevc ? "phone-hevc10.mov" : "camera-h264.mp4");
  if (fs::exists(path)) return path.string();
  fs::create_directories(clip_folder());
  fs::path part = path;
  part.replace_extension(".part" + path.extension().string());
  platform::ChildSpec make;
  make.quiet = true;
  make.argv = {"ffmpeg", "-nostdin", "-y", "-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=30:duration=60",
               "-f", "lavfi", "-i", "sine=frequency=440:duration=60", "-c:a", "aac", "-b:a", "160k"};
  if (hevc)
    for (const char* a : {"-c:v", "libx265", "-preset", "ultrafast", "-x265-params", "log-level=error", "-pix_fmt",
                          "yuv420p10le", "-tag:v", "hvc1"})
      make.argv.push_back(a);
  else
    for (const char* a : {"-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p"}) make.argv.push_back(a);
  make.argv.push_back(part.string());
  auto child = platform::start_child(make);
  if (!child || platform::wait_child(*child) != 0) std::abort();
  fs::rename(part, path);
  return path.string();
}

void BM_optimize_media(benchmark::State& state) {
  std::string source = clip(state.range(0) == 1);
  fs::path working = home().cache() / "working";
  double total = 0;
  double cpu = 0;
  for (auto _ : state) {
    // Each run converts afresh: a copy found again would answer at once.
    fs::remove_all(working);
    double cpu_before = child_cpu_seconds();
    auto start = std::chrono::steady_clock::now();
    auto r = testing::call("optimize_media", json{{"path", source}, {"preset", "PresetHEVCHighestQuality"}}, {},
                           std::chrono::seconds(1800));
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!r.ok()) {
      state.SkipWithError(r.error().c_str());
      return;
    }
    state.SetIterationTime(secs);
    total += secs;
    cpu += child_cpu_seconds() - cpu_before;
  }
  double videos = kSeconds * static_cast<double>(state.iterations());
  state.counters["x_realtime"] = videos / total;
  state.counters["cpu_s_per_s"] = cpu / videos;
}

BENCHMARK(BM_optimize_media)->Arg(0)->Arg(1)->ArgNames({"hevc"})->UseManualTime()->Iterations(2)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace snipora
