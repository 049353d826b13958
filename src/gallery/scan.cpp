/*
 * Walks a folder tree and lists picture and video files as JSON rows. scan_gallery checks the
 * starting folder and passes one row array down through the recursive scan_folder, which appends
 * to it in place. Names are sorted in each folder, so an unchanged tree gives the same order each
 * time. Entries that cannot be opened or examined are skipped silently.
 */
#include "gallery/scan.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <set>

#include "common/utf8.h"

namespace snipora::gallery {
namespace fs = std::filesystem;
namespace {

std::string lower_ascii(std::string s) {
  // Only A to Z change, whatever the locale, so the bytes of multi-byte UTF-8 characters stay
  // intact.
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

bool ends_with(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

bool kept_extension(const std::string& name) {
  static const std::set<std::string> kept = {"jpg", "jpeg", "png", "tif", "tiff", "dng", "gif", "heic", "heif", "webp",
                                             "mp4", "mov",  "m4v", "3gp", "mkv",  "mts", "m2ts", "avi", "webm"};
  auto dot = name.rfind('.');
  // The last dot decides: "a.tar.JPG" gives "jpg" and is kept, while "photo." gives an empty
  // extension and is not.
  return dot != std::string::npos && kept.count(lower_ascii(name.substr(dot + 1))) == 1;
}

std::uint64_t mtime_ms(const struct stat& st) {
  // Times before 1970 become 0; the unsigned cast would turn them into huge values. Otherwise 5 s
  // and 250000000 ns give 5250.
  if (st.st_mtim.tv_sec < 0) return 0;
  return static_cast<std::uint64_t>(st.st_mtim.tv_sec) * 1000 + static_cast<std::uint64_t>(st.st_mtim.tv_nsec) / 1000000;
}

}  // namespace

void scan_folder(const fs::path& folder, int depth, json& rows, const ScanLimits& limits) {
  if (depth > limits.max_depth || rows.size() >= limits.max_rows) return;
  DIR* d = ::opendir(folder.c_str());
  if (!d) return;
  // Names are gathered and the handle closed before descending, so open directories do not pile up
  // with depth.
  std::vector<std::string> names;
  while (dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    if (n != "." && n != "..") names.push_back(std::move(n));
  }
  ::closedir(d);
  std::sort(names.begin(), names.end());  // byte order
  for (const auto& name : names) {
    if (name[0] == '.') continue;
    fs::path p = folder / name;
    struct stat st;
    // lstat does not follow links, so a link is neither a file nor a folder here and is passed
    // over; a link to a parent cannot cause a loop.
    if (::lstat(p.c_str(), &st) != 0) continue;
    if (S_ISREG(st.st_mode)) {
      if (!kept_extension(name) || st.st_size < 1024) continue;
      rows.push_back(json::array({utf8_lossy(p.string()), static_cast<std::uint64_t>(st.st_size), mtime_ms(st)}));
      if (rows.size() > limits.max_rows - 1) return;
    } else if (S_ISDIR(st.st_mode)) {
      std::string low = lower_ascii(name);
      if (ends_with(low, ".photoslibrary")) {
        // Of a photo library only "originals" is walked; if it is absent, opendir fails and
        // nothing is added.
        scan_folder(p / "originals", depth + 1, rows, limits);
      } else if (ends_with(low, ".app") || ends_with(low, ".fcpbundle") || ends_with(low, ".imovielibrary") ||
                 low == "node_modules") {
        continue;
      } else {
        scan_folder(p, depth + 1, rows, limits);
      }
    }
  }
}

Result<json> scan_gallery(const std::string& dir, const ScanLimits& limits) {
  struct stat st;
  // stat follows links, so the starting folder itself may be a link, unlike the entries below it.
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return fail("That folder can't be opened.");
  json rows = json::array();
  scan_folder(dir, 0, rows, limits);
  return rows;
}

}  // namespace snipora::gallery
