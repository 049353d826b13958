/*
 * Turns a file path into a bookmark, a fixed marker followed by the absolute path's bytes, and
 * back again, checking both times that the path exists. Started accesses are kept in a list for
 * the life of the process, guarded by a mutex.
 */
#include "platform/bookmarks.h"

#include <sys/stat.h>

#include <filesystem>
#include <mutex>

namespace snipora::platform {
namespace {

constexpr std::string_view kMagic = "snipora-bookmark\x01";

std::mutex accessed_lock;
// Call this only with accessed_lock held.
std::vector<std::string>& accessed() {
  static auto* list = new std::vector<std::string>();
  return *list;
}

bool exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> create_bookmark(const std::string& path) {
  // A NUL is refused because stat would stop at it and check a shorter path than the one stored.
  if (path.empty() || path.find('\0') != std::string::npos || !exists(path)) return std::nullopt;
  std::error_code ec;
  // A relative path is fixed against the current folder now, so a later change of folder does not
  // matter.
  std::string absolute = std::filesystem::absolute(path, ec).string();
  if (ec) return std::nullopt;
  std::vector<std::uint8_t> data(kMagic.begin(), kMagic.end());
  data.insert(data.end(), absolute.begin(), absolute.end());
  return data;
}

std::optional<std::string> resolve_bookmark(const std::vector<std::uint8_t>& data) {
  // The size test comes first so that the comparison cannot run past the data; it also demands at
  // least one path byte.
  if (data.size() <= kMagic.size() || !std::equal(kMagic.begin(), kMagic.end(), data.begin())) return std::nullopt;
  std::string path(data.begin() + static_cast<std::ptrdiff_t>(kMagic.size()), data.end());
  if (path.find('\0') != std::string::npos || !exists(path)) return std::nullopt;
  return path;
}

bool start_bookmark_access(const std::string& path) {
  std::lock_guard<std::mutex> g(accessed_lock);
  accessed().push_back(path);
  return true;
}

std::vector<std::string> accessed_paths() {
  std::lock_guard<std::mutex> g(accessed_lock);
  // Returns a copy made under the lock, with repeated paths kept.
  return accessed();
}

}  // namespace snipora::platform
