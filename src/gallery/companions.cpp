/*
 * Finds the companion programs and the thumbnail folder, and moves newline-ended messages over
 * pipes to and from child processes. Both I/O loops take an optional deadline on the steady clock
 * and report a status instead of throwing on an I/O error. read_line keeps bytes past the returned
 * line in the caller's LineReader, so one reader must stay with one descriptor; write_all keeps
 * nothing between calls.
 */
#include "gallery/companions.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "common/hash.h"
#include "platform/folders.h"
#include "platform/process.h"

namespace snipora::gallery {
namespace fs = std::filesystem;

std::optional<fs::path> companion_path(const std::string& name) {
  fs::path folder;
  // A non-empty override replaces the executable's folder entirely: a name absent there is not
  // looked up beside the executable.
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
  // stat follows links and checks presence only, so a file that cannot be executed passes here and
  // fails later, at the start.
  if (::stat(p.c_str(), &st) != 0) return std::nullopt;
  return p;
}

std::optional<fs::path> picture_reader_path() { return companion_path("zq-gallery"); }

std::string pack_base() {
  const char* v = std::getenv("SNIPORA_PACK_BASE");
  return (v && *v) ? std::string(v) : std::string(kPackBase);
}

Result<fs::path> thumbnail_folder() {
  auto cache = platform::app_cache_folder();
  if (!cache) return cache.take_error();
  fs::path folder = *cache / "gthumb";
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return fail(platform::system_error_text(ec));
  return folder;
}

std::string start_reason(const std::string& error, const std::string& program) {
  // The full lead, program path included, is matched as a prefix: with program "/a: b/zq-mask" and
  // error "Could not start /a: b/zq-mask: no access", the result is "no access", although the path
  // holds ": " too.
  const std::string lead = "Could not start " + program + ": ";
  return error.rfind(lead, 0) == 0 ? error.substr(lead.size()) : platform::start_failure_reason(error);
}

// The name depends on the path alone, so a picture changed in place keeps its thumbnail name.
std::string thumb_name(const std::string& path) { return hex16(fnv1a64(path)) + ".jpg"; }

LineStatus read_line(LineReader& r, std::string& line,
                     std::optional<std::chrono::steady_clock::time_point> deadline) {
  for (;;) {
    // The buffer is searched before the clock is looked at, so a line that has already arrived is
    // returned even after the deadline.
    if (auto nl = r.buffer.find('\n'); nl != std::string::npos) {
      line = r.buffer.substr(0, nl);
      r.buffer.erase(0, nl + 1);
      return LineStatus::ok;
    }
    if (r.buffer.size() > r.max_line) return LineStatus::too_long;
    if (deadline) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
      // The cast drops fractions, so less than one millisecond left counts as timed out.
      if (left.count() <= 0) return LineStatus::timed_out;
      pollfd p{r.fd, POLLIN, 0};
      int n = ::poll(&p, 1, static_cast<int>(left.count()));
      if (n == 0) return LineStatus::timed_out;
      if (n < 0 && errno != EINTR) return LineStatus::failed;
      // A signal cut the wait short; going round again recomputes the time left, so repeated
      // signals cannot extend the deadline.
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

WriteStatus write_all(int fd, const std::string& bytes,
                      std::optional<std::chrono::steady_clock::time_point> deadline) {
  // SIGPIPE is blocked on this thread for the write, so a dead child gives EPIPE even
  // where the process has not set the signal aside; the signal it raised is taken back.
  sigset_t pipe_only, old;
  sigemptyset(&pipe_only);
  sigaddset(&pipe_only, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_only, &old);
  WriteStatus status = WriteStatus::ok;
  bool broke = false;
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // The clock is consulted just when the pipe is full. Without a deadline, a full non-blocking
    // pipe counts as a failure.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && deadline) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) {
        status = WriteStatus::timed_out;
        break;
      }
      pollfd p{fd, POLLOUT, 0};
      if (::poll(&p, 1, static_cast<int>(left.count())) < 0 && errno != EINTR) {
        status = WriteStatus::failed;
        break;
      }
      continue;
    }
    if (n <= 0) {
      broke = n < 0 && errno == EPIPE;
      status = WriteStatus::failed;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  // If the caller had SIGPIPE blocked already, a pending one is left for the caller. Otherwise it
  // must be consumed before the old mask returns, or it would be delivered at that moment; the
  // zero timeout keeps this from waiting.
  if (broke && !sigismember(&old, SIGPIPE)) {
    sigset_t pending;
    if (sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE)) {
      const timespec now{0, 0};
      while (sigtimedwait(&pipe_only, nullptr, &now) < 0 && errno == EINTR) {
      }
    }
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  return status;
}

}  // namespace snipora::gallery
