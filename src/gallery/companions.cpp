#include "gallery/companions.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "common/hash.h"
#include "platform/folders.h"

namespace snipora::gallery {
namespace fs = std::filesystem;

std::optional<fs::path> companion_path(const std::string& name) {
  fs::path folder;
  if (const char* dir = std::getenv("SNIPORA_COMPANION_DIR"); dir && *dir) {
    folder = dir;
  } else {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || !exe.has_parent_path()) return std::nullopt;
    folder = exe.parent_path();
  }
  fs::path p = folder / name;
  struct stat st;
  if (::stat(p.c_str(), &st) != 0) return std::nullopt;
  return p;
}

std::optional<fs::path> picture_reader_path() { return companion_path("zq-gallery"); }

Result<fs::path> thumbnail_folder() {
  auto cache = platform::app_cache_folder();
  if (!cache) return cache.take_error();
  fs::path folder = *cache / "gthumb";
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return fail(platform::system_error_text(ec));
  return folder;
}

std::string thumb_name(const std::string& path) { return hex16(fnv1a64(path)) + ".jpg"; }

LineStatus read_line(LineReader& r, std::string& line,
                     std::optional<std::chrono::steady_clock::time_point> deadline) {
  for (;;) {
    if (auto nl = r.buffer.find('\n'); nl != std::string::npos) {
      line = r.buffer.substr(0, nl);
      r.buffer.erase(0, nl + 1);
      return LineStatus::ok;
    }
    if (r.buffer.size() > r.max_line) return LineStatus::too_long;
    if (deadline) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return LineStatus::timed_out;
      pollfd p{r.fd, POLLIN, 0};
      int n = ::poll(&p, 1, static_cast<int>(left.count()));
      if (n == 0) return LineStatus::timed_out;
      if (n < 0 && errno != EINTR) return LineStatus::failed;
      if (n < 0) continue;
    }
    char chunk[8192];
    ssize_t n = ::read(r.fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return LineStatus::failed;
    if (n == 0) {
      if (r.buffer.empty()) return LineStatus::ended;
      // A last line without "\n" still counts as read.
      line = std::move(r.buffer);
      r.buffer.clear();
      return LineStatus::ok;
    }
    r.buffer.append(chunk, static_cast<std::size_t>(n));
  }
}

bool write_all(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace snipora::gallery
