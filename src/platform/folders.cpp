/*
 * Works out where the program keeps its data, cache and temporary files, and where the user's
 * videos are: the environment is asked first and fixed defaults come after. The data and cache
 * folders share one lookup, which needs a home folder only when its XDG variable gives no absolute
 * path. Nothing is remembered between calls, so a changed variable takes effect at once. Apart
 * from the cache sub-folder, which is created, the paths are returned without a check that they
 * exist.
 */
#include "platform/folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace snipora::platform {
namespace fs = std::filesystem;
namespace {

const char* env(const char* name) {
  const char* v = std::getenv(name);
  return (v && *v) ? v : nullptr;
}

Result<fs::path> xdg(const char* var, const char* fallback) {
  // A relative value is ignored as if the variable were unset.
  if (const char* v = env(var); v && v[0] == '/') return fs::path(v) / kAppId;
  auto home = home_folder();
  if (!home) return home.take_error();
  return *home / fallback / kAppId;
}

std::string trim_quotes(std::string v) {
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
  return v;
}

}  // namespace

Result<fs::path> home_folder() {
  if (const char* h = env("HOME")) return fs::path(h);
  // The password database answers when HOME is unset or empty.
  if (passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return fs::path(pw->pw_dir);
  return fail("unknown path");
}

Result<fs::path> app_data_folder() { return xdg("XDG_DATA_HOME", ".local/share"); }
Result<fs::path> app_cache_folder() { return xdg("XDG_CACHE_HOME", ".cache"); }

Result<fs::path> app_cache_subfolder(const std::string& name) {
  SNIPORA_TRY(cache, app_cache_folder());
  fs::path folder = cache / name;
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return fail(system_error_text(ec));
  return folder;
}

fs::path temp_folder() {
  if (const char* t = env("TMPDIR")) return fs::path(t);
  return fs::path("/tmp");
}

Result<fs::path> videos_folder() {
  auto home = home_folder();
  if (!home) return home.take_error();
  if (const char* v = env("XDG_VIDEOS_DIR")) return fs::path(v);
  // user-dirs.dirs is what xdg-user-dir reads; reading it directly avoids a child process.
  fs::path config = env("XDG_CONFIG_HOME") ? fs::path(env("XDG_CONFIG_HOME")) : *home / ".config";
  std::ifstream in(config / "user-dirs.dirs");
  std::string line;
  while (std::getline(in, line)) {
    const std::string key = "XDG_VIDEOS_DIR=";
    if (line.rfind(key, 0) != 0) continue;
    std::string v = trim_quotes(line.substr(key.size()));
    if (v.rfind("$HOME", 0) == 0) v = home->string() + v.substr(5);
    // With the home /home/u, "$HOME/Clips" has become /home/u/Clips here. A value that is relative
    // or names the home folder itself is passed over, and the search goes on to the next line.
    if (!v.empty() && v[0] == '/' && fs::path(v) != *home) return fs::path(v);
  }
  return *home / "Videos";
}

std::string system_error_text(int err) {
  return std::string(std::strerror(err)) + " (os error " + std::to_string(err) + ")";
}

std::string system_error_text(const std::error_code& ec) {
  if (ec.category() == std::system_category() || ec.category() == std::generic_category())
    return system_error_text(ec.value());
  return ec.message();
}

}  // namespace snipora::platform
