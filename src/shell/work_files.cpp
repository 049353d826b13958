// Work files in the cache folder; a "{name}.done" marker beside one says it is complete.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/folders.h"
#include "shell/commands.h"
#include "shell/exports.h"
#include "shell/name_filters.h"

namespace snipora {
namespace fs = std::filesystem;

Reply work_file(const std::string& kind, const std::string& name) {
  const std::string clean_kind = clean_work_kind(kind);
  const std::string clean_name = clean_work_name(name);
  SNIPORA_TRY(cache, platform::app_cache_folder());
  const fs::path folder = clean_kind.empty() ? cache : cache / clean_kind;
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return fail(platform::system_error_text(ec));
  const fs::path path = folder / clean_name;
  const fs::path marker = folder / (clean_name + ".done");
  struct stat st {};
  // The marker alone decides: a finished file is not opened, so its contents stay as they are and
  // the caller gets true. Without a marker, O_TRUNC below empties whatever an unfinished run left
  // under the same name, and the caller fills the file from the start.
  if (::stat(marker.c_str(), &st) == 0) return Answer(json::array({path.string(), true}));
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return fail(platform::system_error_text(errno));
  ::close(fd);
  // Recorded before the path is handed out, because work_file_done refuses a path that fails the
  // created_this_run check.
  remember_created_file(path.string());
  return Answer(json::array({path.string(), false}));
}

Reply work_file_done(const std::string& path) {
  // Nothing is written before this check, so a refused path gets no marker and work_file goes on
  // reporting false for it.
  if (!created_this_run(path)) return fail(kNotCreatedHere);
  const std::string marker = path + ".done";
  int fd = ::open(marker.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return fail(platform::system_error_text(errno));
  ::close(fd);
  return Answer();
}

}  // namespace snipora
