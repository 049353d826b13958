// Placeholder until this family of commands is built: every call says so plainly.
#include "shell/commands.h"
#include "shell/sound_cache.h"

#include <atomic>
#include <chrono>
#include <cstdio>

#include "platform/folders.h"

namespace snipora {
namespace fs = std::filesystem;

namespace {
std::atomic<unsigned long long> cache_counter{0};
}

fs::path sound_folder() {
  auto cache = platform::app_cache_folder();
  fs::path folder = (cache ? *cache : platform::temp_folder()) / "sound";
  std::error_code ec;
  fs::create_directories(folder, ec);
  return folder;
}

Result<fs::path> sound_cache_path(const std::string& id) {
  if (id.empty()) return fail("bad id");
  for (char c : id)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-')) return fail("bad id");
  return sound_folder() / (id + ".f32");
}

std::string new_sound_cache_id(const std::string& prefix) {
  auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                    std::chrono::system_clock::now().time_since_epoch()).count();
  unsigned long long n = cache_counter.fetch_add(1);
  char buf[64];
  std::snprintf(buf, sizeof buf, "-%llx-%llx", static_cast<unsigned long long>(micros < 0 ? 0 : micros), n);
  return (prefix.empty() ? std::string("snd") : prefix) + buf;
}

Reply cache_new(const std::string& prefix) { return not_available("cache_new"); }

Reply cache_append(const std::string& id, const Bytes& body) { return not_available("cache_append"); }

Reply cache_read(const std::string& id, std::uint64_t start, std::uint64_t len) { return not_available("cache_read"); }

Reply cache_size(const std::string& id) { return not_available("cache_size"); }

Reply cache_remove(const std::string& id) { return not_available("cache_remove"); }

}  // namespace snipora
