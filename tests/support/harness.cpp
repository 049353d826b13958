/*
 * Gives a test its own application folders and a blocking way to run a command. TempHome redirects
 * the process's environment to a fresh folder and undoes this when it ends, so it must exist
 * before the code under test looks up its folders. call() turns the dispatcher's callback into a
 * plain return value.
 */
#include "support/harness.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <future>
#include <random>
#include <sstream>
#include <stdexcept>

#include "shell/dispatch.h"

namespace snipora::testing {
namespace fs = std::filesystem;

namespace {

// Lists each variable that TempHome sets; one missing here would go on pointing into a removed
// folder.
const char* const kHomeVariables[] = {"HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_VIDEOS_DIR",
                                      "TMPDIR"};

// The variables as they were before the first TempHome, put back when each one ends, so a
// later TempHome in the same process does not start from a removed TMPDIR.
std::map<std::string, std::optional<std::string>>& original_variables() {
  static auto* saved = [] {
    // Deliberately not freed, so it can still be read while the process exits.
    auto* m = new std::map<std::string, std::optional<std::string>>();
    for (const char* name : kHomeVariables) {
      const char* v = std::getenv(name);
      (*m)[name] = v ? std::optional<std::string>(v) : std::nullopt;
    }
    return m;
  }();
  return *saved;
}

}  // namespace

TempHome::TempHome() {
  // Takes the snapshot before the first setenv below.
  original_variables();
  std::random_device rd;
  // Reads TMPDIR, so this has to come before TMPDIR is redirected into the root.
  root = fs::temp_directory_path() / ("snipora-test-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
  fs::create_directories(root / "home");
  setenv("HOME", (root / "home").c_str(), 1);
  setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
  setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
  setenv("XDG_VIDEOS_DIR", (root / "videos").c_str(), 1);
  setenv("TMPDIR", (root / "tmp").c_str(), 1);
  fs::create_directories(root / "tmp");
}

TempHome::~TempHome() {
  std::error_code ec;
  // The error_code form keeps a failed removal from throwing out of the destructor.
  fs::remove_all(root, ec);
  for (const auto& [name, value] : original_variables()) {
    if (value) setenv(name.c_str(), value->c_str(), 1);
    else unsetenv(name.c_str());
  }
}

fs::path TempHome::data() const { return root / "data" / "app.snipora.editor"; }
fs::path TempHome::cache() const { return root / "cache" / "app.snipora.editor"; }

Reply call(const std::string& name, Payload payload, Headers headers, std::chrono::seconds wait) {
  // Shared with the callback, so an answer that comes after the timeout still has a promise to
  // land in.
  auto done = std::make_shared<std::promise<Reply>>();
  auto answer = done->get_future();
  Call c;
  c.name = name;
  c.payload = std::move(payload);
  c.headers = std::move(headers);
  c.respond = [done](Reply r) { done->set_value(std::move(r)); };
  dispatch_or_reject(std::move(c));
  if (answer.wait_for(wait) != std::future_status::ready) throw std::runtime_error("no answer from " + name);
  return answer.get();
}

void write_file(const fs::path& path, std::string_view bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened reads as "", the same as an empty one.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace snipora::testing
