// The music library: a folder per kind of media, holding copies of files the user picked.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "platform/folders.h"
#include "shell/commands.h"
#include "shell/name_filters.h"

namespace snipora {
namespace fs = std::filesystem;
namespace {

fs::path library_root() {
  auto data = platform::app_data_folder();
  return (data ? *data : platform::temp_folder()) / "library";
}

// The kind is cleaned like a store name, so it can only ever name a folder inside the library.
fs::path library_folder(const std::string& kind) {
  fs::path folder = library_root() / clean_store_name(kind);
  std::error_code ec;
  fs::create_directories(folder, ec);
  return folder;
}

}  // namespace

Reply library_add(const std::string& kind, const std::string& path) {
  auto split = split_last_component(path);
  if (!split || split->last == "." || split->last == "..") return fail("no file name");
  // The system would stop at the NUL and copy some other file than the one named.
  if (path.find('\0') != std::string::npos) return fail("Could not add it: file name contained an unexpected NUL byte");
  const std::string file_name = lossy_utf8(split->last);
  const fs::path dest = library_folder(kind) / file_name;
  struct stat st {};
  if (::stat(dest.c_str(), &st) != 0) {
    std::error_code ec;
    fs::copy_file(path, dest, ec);
    if (ec) return fail("Could not add it: " + platform::system_error_text(ec));
  }
  return Answer(lossy_utf8(dest.string()));
}

Reply library_list(const std::string& kind) {
  const fs::path folder = library_folder(kind);
  json rows = json::array();
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return Answer(rows);
  struct Row {
    std::string name;
    std::int64_t sec;
  };
  std::vector<Row> found;
  while (dirent* e = ::readdir(dir)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    struct stat st {};
    if (::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (st.st_mtim.tv_sec < 0) continue;
    found.push_back({name, static_cast<std::int64_t>(st.st_mtim.tv_sec)});
  }
  ::closedir(dir);
  std::stable_sort(found.begin(), found.end(), [](const Row& a, const Row& b) { return a.sec > b.sec; });
  for (const auto& r : found)
    rows.push_back(json::array({lossy_utf8(r.name), lossy_utf8((folder / r.name).string()),
                                static_cast<std::uint64_t>(r.sec)}));
  return Answer(rows);
}

Reply library_remove(const std::string& path) {
  // Only a file (or link) whose folder lies inside the library is removed; anything else
  // is ignored like a failed deletion.
  auto split = split_last_component(path);
  if (!split || split->last == "." || split->last == ".." || path.find('\0') != std::string::npos) return Answer();
  const fs::path folder = split->folder.empty() ? fs::path(".") : fs::path(split->folder);
  if (!is_inside(folder, library_root())) return Answer();
  const fs::path target = folder / split->last;
  struct stat st {};
  if (::lstat(target.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) ::unlink(target.c_str());
  return Answer();
}

}  // namespace snipora
