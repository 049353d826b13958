/*
 * Turns failures into text records and passes them through one process-wide hook, which starts as
 * a writer to standard error. Installing the crash log wraps the current hook in one that appends
 * to a file and then calls the hook it replaced. Explicit panics and std::terminate both go
 * through that hook. Fatal signals bypass it: their handler writes its own record, using a path
 * copied beforehand into a fixed buffer.
 */
#include "shell/panic.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>

namespace snipora {
namespace {

using Hook = std::function<void(const std::string& location, const std::optional<std::string>& message)>;

void default_hook(const std::string& location, const std::optional<std::string>& message) {
  std::string text = "thread panicked at " + location + (message ? ":\n" + *message : std::string()) + "\n";
  std::fwrite(text.data(), 1, text.size(), stderr);
}

std::mutex hook_lock;
// Callers must hold hook_lock. The object is never deleted, so a panic during static destruction
// still finds a hook.
Hook& current_hook() {
  static Hook* h = new Hook(default_hook);
  return *h;
}

// Fixed storage for the signal handler, which may not allocate.
char signal_log_path[4096];

long long now_seconds() {
  auto s = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  return s < 0 ? 0 : s;
}

void append_file(const std::filesystem::path& path, const std::string& record) {
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return;
  ssize_t n = ::write(fd, record.data(), record.size());
  (void)n;
  ::close(fd);
}

// Writes decimal digits without a terminator and returns their count. Digits come out lowest
// first, so 205 is held as 502 and then reversed; zero and negatives give a single 0.
size_t put_number(char* out, long long v) {
  char tmp[24];
  size_t n = 0;
  if (v <= 0) tmp[n++] = '0';
  while (v > 0) tmp[n++] = static_cast<char>('0' + v % 10), v /= 10;
  for (size_t i = 0; i < n; ++i) out[i] = tmp[n - 1 - i];
  return n;
}

// Builds the record on the stack, without std::string or stdio. After writing, it restores the
// default action and raises the signal again, so the process still ends by that signal.
void on_fatal_signal(int sig) {
  char rec[256];
  size_t n = put_number(rec, static_cast<long long>(::time(nullptr)));
  const char* mid = " panicked at <signal>:\nfatal signal ";
  std::memcpy(rec + n, mid, std::strlen(mid));
  n += std::strlen(mid);
  n += put_number(rec + n, sig);
  const char* name = sigabbrev_np(sig);
  if (name) {
    rec[n++] = ' ';
    rec[n++] = '(';
    rec[n++] = 'S', rec[n++] = 'I', rec[n++] = 'G';
    size_t l = std::strlen(name);
    if (l > 16) l = 16;
    std::memcpy(rec + n, name, l);
    n += l;
    rec[n++] = ')';
  }
  rec[n++] = '\n';
  int fd = ::open(signal_log_path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd >= 0) {
    ssize_t w = ::write(fd, rec, n);
    (void)w;
    ::close(fd);
  }
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

void on_terminate() {
  std::optional<std::string> message;
  if (auto e = std::current_exception()) {
    try {
      // Panic is caught ahead of its base std::exception; otherwise a Panic without a message
      // would be recorded with the text of what().
      std::rethrow_exception(e);
    } catch (const Panic& p) {
      message = p.message;
    } catch (const std::exception& ex) {
      message = ex.what();
    } catch (...) {
    }
  } else {
    message = "terminate called without an active exception";
  }
  report_panic("<terminate>", message);
  std::abort();
}

}  // namespace

std::string format_location(const std::source_location& loc) {
  return std::string(loc.file_name()) + ":" + std::to_string(loc.line()) + ":" + std::to_string(loc.column());
}

void report_panic(const std::string& location, const std::optional<std::string>& message) {
  // The hook runs from a copy, outside the lock, so a hook that itself reports a panic does not
  // deadlock on the mutex.
  Hook hook;
  {
    std::lock_guard<std::mutex> g(hook_lock);
    hook = current_hook();
  }
  hook(location, message);
}

void panic(std::string message, std::source_location loc) {
  report_panic(format_location(loc), message);
  Panic p;
  p.message = std::move(message);
  throw p;
}

std::string crash_record(long long unix_seconds, const std::string& location,
                         const std::optional<std::string>& message) {
  std::string r = std::to_string(unix_seconds < 0 ? 0 : unix_seconds) + " panicked at " + location;
  if (message) r += ":\n" + *message;
  return r + "\n";
}

void install_crash_log_hook(const std::filesystem::path& log_path) {
  {
    std::lock_guard<std::mutex> g(hook_lock);
    Hook previous = current_hook();
    current_hook() = [log_path, previous](const std::string& location, const std::optional<std::string>& message) {
      append_file(log_path, crash_record(now_seconds(), location, message));
      previous(location, message);
    };
  }
  std::string p = log_path.string();
  // A path of 4096 bytes or more does not fit with its terminator; then no signal handlers are
  // set, while panics are still logged. The copy comes first because the handlers read it.
  if (p.size() < sizeof(signal_log_path)) {
    std::memcpy(signal_log_path, p.c_str(), p.size() + 1);
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL}) ::signal(sig, on_fatal_signal);
  }
  std::set_terminate(on_terminate);
}

std::string task_panic_text(unsigned long long task, const std::optional<std::string>& message) {
  std::string out = "task " + std::to_string(task) + " panicked";
  if (!message) return out;
  std::string q = "\"";
  // Unsigned bytes keep UTF-8 text intact: as signed values, bytes from 0x80 up would compare
  // below 0x20 and be escaped.
  for (unsigned char c : *message) {
    switch (c) {
      case '"': q += "\\\""; break;
      case '\\': q += "\\\\"; break;
      case '\n': q += "\\n"; break;
      case '\r': q += "\\r"; break;
      case '\t': q += "\\t"; break;
      case '\0': q += "\\0"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char buf[12];
          std::snprintf(buf, sizeof buf, "\\u{%x}", c);
          q += buf;
        } else {
          q += static_cast<char>(c);
        }
    }
  }
  return out + " with message " + q + "\"";
}

}  // namespace snipora
