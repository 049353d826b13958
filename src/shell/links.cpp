// Handing things to the desktop: showing a file in the file manager, opening a link.
// Children get an argument vector (never a shell) and are reaped.
#include <cstdlib>
#include <thread>

#include "platform/folders.h"
#include "platform/process.h"
#include "shell/commands.h"
#include "shell/name_filters.h"

namespace snipora {
namespace fs = std::filesystem;
namespace {

// Tests name fake programs through these variables.
std::string program(const char* env_name, const char* fallback) {
  const char* v = std::getenv(env_name);
  return (v && *v) ? v : fallback;
}

std::string file_uri(const std::string& absolute_path) {
  static const char* hex = "0123456789ABCDEF";
  std::string out = "file://";
  for (unsigned char c : absolute_path) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '.' || c == '_' || c == '~' || c == '/';
    if (plain) out.push_back(static_cast<char>(c));
    else out += {'%', hex[c >> 4], hex[c & 15]};
  }
  return out;
}

Status start(const std::vector<std::string>& argv) {
  auto r = platform::run_detached(argv);
  if (!r) {
    // run_detached says "Could not start {program}: {system error}"; the command answers
    // the system error's text alone.
    const std::string prefix = "Could not start " + argv[0] + ": ";
    std::string text = r.error();
    if (text.rfind(prefix, 0) == 0) text = text.substr(prefix.size());
    return fail(text);
  }
  return ok_status();
}

}  // namespace

Reply reveal(const std::string& path) {
  std::error_code ec;
  // Absolute, so the path can never read as an option of the opener.
  const std::string abs = fs::absolute(path.empty() ? fs::path(".") : fs::path(path), ec).string();
  auto split = split_last_component(abs);
  const std::string parent = split && !split->folder.empty() ? split->folder : "/";
  const std::vector<std::string> fallback = {program("SNIPORA_OPENER", "xdg-open"), parent};

  const std::string gdbus = program("SNIPORA_GDBUS", "gdbus");
  if (!platform::program_exists(gdbus)) {
    if (auto s = start(fallback); !s) return s.take_error();
    return Answer();
  }
  platform::ChildSpec launch;
  launch.argv = {gdbus,
               "call",
               "--session",
               "--dest",
               "org.freedesktop.FileManager1",
               "--object-path",
               "/org/freedesktop/FileManager1",
               "--method",
               "org.freedesktop.FileManager1.ShowItems",
               "['" + file_uri(abs) + "']",
               "''"};
  launch.quiet = true;
  launch.new_session = true;
  auto child = platform::start_child(launch);
  if (!child) {
    if (auto s = start(fallback); !s) return s.take_error();
    return Answer();
  }
  // No file manager on the bus: open the folder instead, once the call has failed.
  std::thread([c = *child, fallback]() mutable {
    if (platform::wait_child(c) != 0) (void)platform::run_detached(fallback);
  }).detach();
  return Answer();
}

Reply open_url(const std::string& url) {
  const bool https = url.rfind("https://", 0) == 0;
  const bool loopback = url.rfind("http://127.0.0.1:", 0) == 0;
  if (!https && !loopback) return fail("only https links");
  if (auto s = start({program("SNIPORA_OPENER", "xdg-open"), url}); !s) return s.take_error();
  return Answer();
}

}  // namespace snipora
