// Sound caches: ids, paths and the five cache commands.
#include "shell/sound_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>

#include "platform/folders.h"
#include "shell/commands.h"

namespace snipora {
namespace fs = std::filesystem;

namespace {

// Keeps ids apart when two are made within the same microsecond.
std::atomic<unsigned long long> cache_counter{0};

constexpr std::uint64_t kMaxCacheRead = 67108864;  // 64 MiB an answer
constexpr std::size_t kMaxSystemIo = 2147483647;

// Closes the descriptor on every return path; copying is deleted because two owners would close it
// twice.
struct Fd {
  int fd = -1;
  explicit Fd(int f) : fd(f) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

// Must be called right after the failed system call, before anything else can change errno.
Error errno_error() { return fail(platform::system_error_text(errno)); }

}  // namespace

fs::path sound_folder() {
  auto cache = platform::app_cache_folder();
  fs::path folder = (cache ? *cache : platform::temp_folder()) / "sound";
  std::error_code ec;
  fs::create_directories(folder, ec);
  return folder;
}

// Refusing all other characters keeps slashes and dots out, so the id cannot name a file outside
// the sound folder.
Result<fs::path> sound_cache_path(const std::string& id) {
  if (id.empty()) return fail("bad id");
  for (char c : id)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-')) return fail("bad id");
  return sound_folder() / (id + ".f32");
}

// With an empty prefix, 255 microseconds and counter 1 the id is snd-ff-1. The prefix is not
// checked here, so one with other characters yields an id that sound_cache_path refuses.
std::string new_sound_cache_id(const std::string& prefix) {
  auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                    std::chrono::system_clock::now().time_since_epoch()).count();
  unsigned long long n = cache_counter.fetch_add(1);
  char buf[64];
  std::snprintf(buf, sizeof buf, "-%llx-%llx", static_cast<unsigned long long>(micros < 0 ? 0 : micros), n);
  return (prefix.empty() ? std::string("snd") : prefix) + buf;
}

Reply cache_new(const std::string& prefix) { return Answer(new_sound_cache_id(prefix)); }

Reply cache_append(const std::string& id, const Bytes& body) {
  SNIPORA_TRY(path, sound_cache_path(id));
  // The file comes into being here, not in cache_new; even an empty body creates it.
  Fd file(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666));
  if (file.fd < 0) return errno_error();
  std::size_t done = 0;
  // One write may take fewer bytes than offered, so the loop goes on from the count done; an
  // interrupted call is simply repeated.
  while (done < body.size()) {
    std::size_t chunk = std::min(body.size() - done, kMaxSystemIo);
    ssize_t n = ::write(file.fd, body.data() + done, chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno_error();
    }
    if (n == 0) return fail(platform::system_error_text(EIO));
    done += static_cast<std::size_t>(n);
  }
  return Answer();
}

Reply cache_read(const std::string& id, std::uint64_t start, std::uint64_t len) {
  SNIPORA_TRY(path, sound_cache_path(id));
  Fd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.fd < 0) return errno_error();
  struct stat st {};
  if (::fstat(file.fd, &st) != 0) return errno_error();
  std::uint64_t size = st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
  if (start >= size) return Answer(Bytes{});
  // The window is cut to the end of the file and to the answer limit: in a file of 100 bytes,
  // start 90 and len 50 give 10 bytes. Longer ranges need further calls with a later start.
  std::uint64_t count = std::min({len, size - start, kMaxCacheRead});
  if (::lseek(file.fd, static_cast<off_t>(start), SEEK_SET) < 0) return errno_error();
  if (count == 0) return Answer(Bytes{});
  Bytes buf(static_cast<std::size_t>(count));
  std::size_t got = 0;
  while (got < buf.size()) {
    ssize_t n = ::read(file.fd, buf.data() + got, std::min(buf.size() - got, kMaxSystemIo));
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno_error();
    }
    if (n == 0) return fail("failed to fill whole buffer");  // the cache shrank under us
    got += static_cast<std::size_t>(n);
  }
  return Answer(std::move(buf));
}

Reply cache_size(const std::string& id) {
  SNIPORA_TRY(path, sound_cache_path(id));
  struct stat st {};
  // An id that has no file yet counts as size 0, while a malformed id is an error.
  if (::stat(path.c_str(), &st) != 0) return Answer(json(std::uint64_t{0}));
  return Answer(json(static_cast<std::uint64_t>(st.st_size)));
}

Reply cache_remove(const std::string& id) {
  // A bad id or a missing file also gets a success answer, so removing twice is harmless.
  auto path = sound_cache_path(id);
  if (path) ::unlink(path->c_str());
  return Answer();
}

}  // namespace snipora
