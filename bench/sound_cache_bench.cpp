// Sound caches on the hot path: 1 GB appended and read back in the front end's block sizes
// (1 and 4 MiB) through the dispatcher, beside a plain `cat` of the same file.
// "vs_cat" is a read's throughput over `cat cache > /dev/null`, an append's over
// `cat cache > file`; the aim is at least 0.5 for both.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "platform/process.h"
#include "shell/sound_cache.h"
#include "support/harness.h"

extern char** environ;

namespace snipora {
namespace {

constexpr std::uint64_t kTotal = 1ull << 30;

testing::TempHome& home() {
  static auto* h = new testing::TempHome();
  return *h;
}

double cat_rate = 0;        // bytes a second of `cat cache > /dev/null`, set by BM_cat
double cat_write_rate = 0;  // bytes a second of `cat cache > file`, set by BM_cat_to_file

// The cache that the read benchmarks and cat go through, written once.
const std::string& filled_cache() {
  static std::string id = [] {
    home();
    std::string id = new_sound_cache_id("bench");
    std::string path = sound_cache_path(id)->string();
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    Bytes block(4 << 20);
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>(i * 2654435761u >> 13);
    for (std::uint64_t done = 0; done < kTotal; done += block.size())
      if (::write(fd, block.data(), block.size()) != static_cast<ssize_t>(block.size())) std::abort();
    ::close(fd);
    return id;
  }();
  return id;
}

void report(benchmark::State& state, double seconds, std::uint64_t bytes, double against) {
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
  double rate = bytes / seconds;
  state.counters["MB/s"] = rate / 1e6;
  if (against > 0) state.counters["vs_cat"] = rate / against;
}

// `cat path > out` with the output opened here, the way a shell would.
bool cat_into(const std::string& path, const std::string& out) {
  int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fd, 1);
  char* argv[] = {const_cast<char*>("cat"), const_cast<char*>(path.c_str()), nullptr};
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, "cat", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fd);
  int status = 0;
  if (rc != 0 || ::waitpid(pid, &status, 0) < 0) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_cat(benchmark::State& state) {
  std::string path = sound_cache_path(filled_cache())->string();
  double seconds = 0;
  std::uint64_t bytes = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    platform::ChildSpec launch;
    launch.argv = {"cat", path};
    launch.quiet = true;  // into /dev/null
    auto child = platform::start_child(launch);
    if (!child || platform::wait_child(*child) != 0) state.SkipWithError("cat failed");
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    bytes += kTotal;
  }
  cat_rate = bytes / seconds;
  report(state, seconds, bytes, 0);
}

void BM_cat_to_file(benchmark::State& state) {
  std::string path = sound_cache_path(filled_cache())->string();
  std::string out = (home().root / "cat-copy.f32").string();
  double seconds = 0;
  std::uint64_t bytes = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    if (!cat_into(path, out)) state.SkipWithError("cat failed");
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    bytes += kTotal;
    ::unlink(out.c_str());
  }
  cat_write_rate = bytes / seconds;
  report(state, seconds, bytes, 0);
}

void BM_cache_read(benchmark::State& state) {
  const std::string& id = filled_cache();
  std::uint64_t block = static_cast<std::uint64_t>(state.range(0)) << 20;
  double seconds = 0;
  std::uint64_t bytes = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    for (std::uint64_t at = 0; at < kTotal; at += block) {
      auto r = testing::call_json("cache_read", {{"id", id}, {"start", at}, {"len", block}});
      if (!r.ok() || r->as_bytes().size() != block) {
        state.SkipWithError("short read");
        return;
      }
      bytes += r->as_bytes().size();
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  report(state, seconds, bytes, cat_rate);
}

void BM_cache_append(benchmark::State& state) {
  home();
  std::size_t block = static_cast<std::size_t>(state.range(0)) << 20;
  Bytes data(block);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 40503u >> 7);
  double seconds = 0;
  std::uint64_t bytes = 0;
  for (auto _ : state) {
    std::string id = new_sound_cache_id("append");
    auto start = std::chrono::steady_clock::now();
    for (std::uint64_t done = 0; done < kTotal; done += block) {
      // The transports hand the dispatcher a body of their own, as this copy does.
      if (!testing::call("cache_append", Payload(data), {{"id", id}}).ok()) {
        state.SkipWithError("append failed");
        return;
      }
      bytes += block;
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    (void)testing::call_json("cache_remove", {{"id", id}});
  }
  report(state, seconds, bytes, cat_write_rate);
}

BENCHMARK(BM_cat)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_cat_to_file)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_cache_read)->Arg(1)->Arg(4)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_cache_append)->Arg(1)->Arg(4)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace snipora
