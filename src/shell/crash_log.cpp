// Start-up's own commands: the last crash, the hosted base address and relaunching.
#include <spawn.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>

#include "common/utf8.h"
#include "platform/folders.h"
#include "shell/access.h"
#include "shell/commands.h"
#include "shell/panic.h"
#include "shell/startup.h"

extern char** environ;

namespace snipora {
namespace fs = std::filesystem;
namespace {

std::mutex args_lock;
std::vector<std::string>& saved_args() {
  static auto* a = new std::vector<std::string>();
  return *a;
}

// The program's path as it was at start: after an update has replaced the file,
// /proc/self/exe still names the old, deleted one.
std::string& saved_program() {
  static auto* p = new std::string();
  return *p;
}

}  // namespace

std::string hosted_base() {
  const char* v = std::getenv("SNIPORA_API_BASE");
  return (v && *v) ? std::string(v) : std::string(kHostedBase);
}

void remember_command_line(int argc, char** argv) {
  std::lock_guard<std::mutex> g(args_lock);
  saved_args().assign(argv, argv + argc);
  std::error_code ec;
  saved_program() = fs::read_symlink("/proc/self/exe", ec).string();
}

Status setup_hook() {
  // The updater is registered by the desktop shell before this runs.
  if (std::getenv("APP_SANDBOX_CONTAINER_ID")) restore_access();
  auto data = platform::app_data_folder();
  if (!data) return ok_status();
  std::error_code ec;
  fs::create_directories(*data, ec);
  install_crash_log_hook(*data / "crash.log");
  return ok_status();
}

Reply last_crash() {
  auto data = platform::app_data_folder();
  if (!data) return Answer(json(nullptr));
  fs::path log = *data / "crash.log";
  std::ifstream in(log, std::ios::binary);
  if (!in) return Answer(json(nullptr));
  std::ostringstream buf;
  buf << in.rdbuf();
  if (in.bad()) return Answer(json(nullptr));
  std::string text = buf.str();
  in.close();
  if (!is_valid_utf8(text)) return Answer(json(nullptr));
  std::error_code ec;
  fs::remove(log, ec);
  std::string trimmed = trim_unicode(text);
  if (trimmed.empty()) return Answer(json(nullptr));
  return Answer(json(utf8_tail(trimmed, 4000)));
}

Reply api_base() { return Answer(json(hosted_base())); }

Reply relaunch() {
  std::vector<std::string> args;
  std::string program;
  {
    std::lock_guard<std::mutex> g(args_lock);
    args = saved_args();
    program = saved_program();
  }
  if (program.empty()) program = "/proc/self/exe";
  if (args.empty()) args.push_back("snipora");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
  posix_spawn(&pid, program.c_str(), nullptr, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  std::fflush(nullptr);
  // The new instance takes over; nothing is answered.
  ::_exit(0);
}

}  // namespace snipora
