// Saved videos, the notes beside them and project folders, all in the export folder.
#include "shell/exports.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <mutex>
#include <set>

#include "platform/folders.h"
#include "shell/commands.h"
#include "shell/name_filters.h"

namespace snipora {
namespace fs = std::filesystem;
namespace {

std::mutex created_lock;
std::set<std::string>& created_files() {
  static std::set<std::string> files;
  return files;
}

std::string sys(int err) { return platform::system_error_text(err); }

constexpr const char* kNulInPath = "file name contained an unexpected NUL byte";

bool taken(const fs::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0;
}

// Writes all bytes at pos and closes the file, whatever happens.
Status write_and_close(int fd, const std::uint8_t* data, std::size_t size, std::uint64_t pos) {
  if (pos > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) {
    ::close(fd);
    return fail(sys(EINVAL));
  }
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = ::pwrite(fd, data + done, size - done, static_cast<off_t>(pos + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int e = errno;
      ::close(fd);
      return fail(sys(e));
    }
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return ok_status();
}

Status write_whole_file(const fs::path& path, const std::string& text) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return fail(sys(errno));
  return write_and_close(fd, reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), 0);
}

// The product-named folder in the user's videos folder; without a home folder, in the
// application data folder, else (for saved videos only) in the temporary folder.
Result<fs::path> export_base(bool temp_last) {
  if (auto v = platform::videos_folder()) return *v;
  if (auto d = platform::app_data_folder()) return *d;
  if (temp_last) return platform::temp_folder();
  return fail("unknown path");
}

}  // namespace

void remember_created_file(const std::string& path) {
  std::lock_guard<std::mutex> hold(created_lock);
  created_files().insert(path);
}

bool created_this_run(const std::string& path) {
  std::lock_guard<std::mutex> hold(created_lock);
  return created_files().count(path) != 0;
}

Reply export_open(const std::string& name) {
  const std::string clean = clean_export_name(name);
  const fs::path folder = export_base(true).value() / platform::kProductName;
  std::error_code ec;
  fs::create_directories(folder, ec);
  for (std::uint64_t n = 1;; ++n) {
    const fs::path p = folder / (n == 1 ? clean + ".mp4" : clean + " (" + std::to_string(n) + ").mp4");
    if (taken(p)) continue;
    // Exclusive creation: a name that became taken meanwhile (or a dangling link) moves on.
    int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return fail("Cannot write the video: " + sys(errno));
    }
    ::close(fd);
    remember_created_file(p.string());
    return Answer(p.string());
  }
}

Reply export_write(const std::string& path, std::uint64_t pos, const Bytes& body) {
  if (!created_this_run(path)) return fail(kNotCreatedHere);
  int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return fail(sys(errno));
  auto written = write_and_close(fd, body.data(), body.size(), pos);
  if (!written) return written.take_error();
  return Answer();
}

// An unfinished video of an earlier run (the app was quit mid-save) may be removed too, but
// only an .mp4 directly in the saved-videos folder.
bool saved_video_of_any_run(const std::string& path) {
  fs::path p(path);
  if (p.extension() != ".mp4" || !p.is_absolute()) return false;
  auto base = export_base(true);
  if (!base) return false;
  std::error_code ec;
  fs::path folder = fs::weakly_canonical(*base / platform::kProductName, ec);
  fs::path parent = fs::weakly_canonical(p.parent_path(), ec);
  return !ec && parent == folder;
}

Reply export_cancel(const std::string& path) {
  if (path.find('\0') != std::string::npos) return fail(kNulInPath);
  if (!created_this_run(path) && !saved_video_of_any_run(path)) return fail(kNotCreatedHere);
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) ::unlink(path.c_str());
  return Answer();
}

Reply project_export(const std::string& name, const std::vector<ProjectFile>& files) {
  SNIPORA_TRY(base, export_base(false));
  const fs::path folder_root = base / platform::kProductName;
  std::string clean = sanitize_file_name(name);
  if (clean.empty()) clean = "video";
  fs::path folder;
  for (std::uint64_t n = 1;; ++n) {
    folder = folder_root / (n == 1 ? clean + " - project" : clean + " - project (" + std::to_string(n) + ")");
    if (!taken(folder)) break;
  }
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return fail("Cannot make the folder: " + platform::system_error_text(ec));
  for (const auto& f : files) {
    // The filter leaves no separator, and a leading "." (hidden files, "." and "..") is
    // skipped, so every file lands inside the new folder.
    const std::string file_name = sanitize_file_name(f.name);
    if (file_name.empty() || file_name.front() == '.') continue;
    if (auto w = write_whole_file(folder / file_name, f.text); !w) return w.take_error();
  }
  return Answer(folder.string());
}

Reply write_beside(const std::string& video, const std::string& suffix, const std::string& text) {
  auto split = split_last_component(video);
  if (!split) return fail("No folder");
  // The system would stop at the NUL and write over some other file (the video itself).
  if (video.find('\0') != std::string::npos) return fail(kNulInPath);
  // Notes go only beside videos in the videos folder or ones this run saved.
  auto videos = platform::videos_folder();
  const fs::path folder = split->folder.empty() ? fs::path(".") : fs::path(split->folder);
  if (!created_this_run(video) && !(videos && is_inside(folder, *videos))) return fail("not beside a saved video");
  std::string stem;
  if (split->last != "." && split->last != "..") {
    const std::size_t dot = split->last.rfind('.');
    stem = (dot == std::string::npos || dot == 0) ? split->last : split->last.substr(0, dot);
  }
  const fs::path note = fs::path(split->folder) / (lossy_utf8(stem) + " - " + clean_note_suffix(suffix) + ".txt");
  if (auto w = write_whole_file(note, text); !w) return w.take_error();
  return Answer(note.string());
}

}  // namespace snipora
