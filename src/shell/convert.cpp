// optimize_media: ffmpeg under nice, into a partial copy that is renamed when complete.
#include "shell/convert.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <map>

#include "common/keyed_lock.h"
#include "platform/folders.h"
#include "platform/process.h"
#include "shell/commands.h"

namespace snipora {
namespace fs = std::filesystem;
namespace {

const char* kPreparedFailed = "This video could not be prepared. Is the disk full?";

// The last file name of a path, as the stem is taken from it ("" when there is none).
std::string file_name_of(std::string path) {
  while (true) {
    if (path.size() > 1 && path.back() == '/') path.pop_back();
    else if (path.size() >= 2 && path.compare(path.size() - 2, 2, "/.") == 0) path.resize(path.size() - 2);
    else break;
  }
  if (path == "." || path == "/") return "";
  std::size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return name == ".." ? "" : name;
}

std::string stem_of(const std::string& path) {
  std::string name = file_name_of(path);
  if (name.empty()) return "video";
  std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return name;
  return name.substr(0, dot);
}

// The source's duration in seconds from ffprobe; 0 when it cannot be told.
double probe_duration(const std::string& path) {
  if (!platform::program_exists("ffprobe")) return 0;
  platform::ChildSpec launch;
  launch.argv = {"ffprobe", "-v", "error", "-show_entries", "format=duration", "-of",
               "default=noprint_wrappers=1:nokey=1", "file:" + path};
  launch.pipe_stdout = true;
  launch.quiet = true;
  auto child = platform::start_child(launch);
  if (!child) return 0;
  std::string out;
  char buf[512];
  while (true) {
    ssize_t n = ::read(child->out, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || out.size() > 4096) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  int code = platform::wait_child(*child);
  if (code != 0) return 0;
  try {
    double d = std::stod(out);
    return std::isfinite(d) && d > 0 ? d : 0;
  } catch (...) {
    return 0;
  }
}

std::string strip_converter_prefix(const std::string& error) {
  // start_child says "Could not start {program}: {system error}"; keep the system error.
  std::size_t colon = error.find(": ");
  return colon == std::string::npos ? error : error.substr(colon + 2);
}

}  // namespace

const std::vector<std::string>* preset_arguments(const std::string& preset) {
  // The front end keeps asking for the HEVC preset by its name; here it is an H.264 copy at a
  // fast x264 preset, because HEVC encodes far slower than real time and Chromium cannot
  // decode it, while 8-bit 4:2:0 H.264 with AAC plays in both web views.
  static const std::map<std::string, std::vector<std::string>> table = {
      {"PresetHEVCHighestQuality",
       {"-map", "0:v:0", "-map", "0:a:0?", "-c:v", "libx264", "-preset", "veryfast", "-crf", "18", "-profile:v",
        "high", "-vf", "scale=trunc(iw/2)*2:trunc(ih/2)*2", "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a", "192k", "-ac", "2", "-movflags", "+faststart"}},
      {"PresetAppleM4A", {"-map", "0:a:0", "-vn", "-c:a", "aac", "-b:a", "256k"}},
  };
  auto it = table.find(preset);
  return it == table.end() ? nullptr : &it->second;
}

std::string converted_copy_name(const std::string& source, std::uint64_t size, const std::string& preset) {
  char hex[24];
  std::snprintf(hex, sizeof hex, "%llx", static_cast<unsigned long long>(size));
  return stem_of(source) + "-" + hex + "-" + preset + ".mov";
}

std::string partial_copy_name(const std::string& copy_name) {
  return copy_name.substr(0, copy_name.size() - 4) + ".partial.mov";
}

std::optional<std::optional<double>> progress_of_line(std::string_view line, double duration_seconds) {
  constexpr std::string_view key = "out_time_us=";
  if (line.substr(0, key.size()) != key) return std::nullopt;
  std::string_view value = line.substr(key.size());
  while (!value.empty() && (value.back() == ' ' || value.back() == '\r')) value.remove_suffix(1);
  long long micros = 0;
  auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), micros);
  if (ec != std::errc() || end != value.data() + value.size()) return std::nullopt;  // "N/A" early on
  double p = static_cast<double>(micros) / 1e6 / duration_seconds;
  if (p < 0) p = 0;
  if (p > 1) p = 1;
  if (!std::isfinite(p)) return std::optional<double>();
  return std::optional<double>(p);
}

Reply optimize_media(const AppHandle& app, const std::string& path, const std::string& preset) {
  // Only a preset of the table reaches a file name or the converter's arguments.
  const auto* settings = preset_arguments(preset);
  if (!settings) return fail("This video could not be prepared: unknown preset.");
  // A NUL would cut the path short and convert some other file.
  if (path.find('\0') != std::string::npos) return fail(platform::system_error_text(EINVAL));
  auto folder = platform::app_cache_subfolder("working");
  if (!folder) return folder.take_error();
  const fs::path& working = *folder;
  std::error_code ec;
  struct stat st {};
  std::uint64_t size = ::stat(path.c_str(), &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
  std::string name = converted_copy_name(path, size, preset);
  fs::path copy = working / name;
  // Conversions of one copy wait for each other, so two never write one partial file; the
  // later one then finds the finished copy.
  KeyedLock guard(copy.string());
  if (::stat(copy.c_str(), &st) == 0 && st.st_size > 0) return Answer(copy.string());
  fs::path partial = working / partial_copy_name(name);

  if (!platform::program_exists("nice") || !platform::program_exists("ffmpeg"))
    return fail("Could not start the converter: " + platform::system_error_text(ENOENT));
  double duration = probe_duration(path);
  platform::ChildSpec launch;
  // "file:" keeps a path that looks like an option or a protocol ("-x", "http:...") a file.
  launch.argv = {"nice", "-n", "10", "ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-i",
               "file:" + path};
  launch.argv.insert(launch.argv.end(), settings->begin(), settings->end());
  for (const char* a : {"-f", "mov", "-progress", "pipe:1", "-nostats"}) launch.argv.push_back(a);
  launch.argv.push_back("file:" + partial.string());
  launch.pipe_stdout = true;
  launch.pipe_stderr = true;  // read and dropped, so a chatty converter never stalls on a full pipe
  auto started = platform::start_child(launch);
  if (!started) return fail("Could not start the converter: " + strip_converter_prefix(started.error()));
  platform::Child child = *started;

  std::string pending;
  auto take_lines = [&] {
    std::size_t from = 0;
    while (true) {
      std::size_t cut = pending.find_first_of("\r\n", from);
      if (cut == std::string::npos) break;
      if (auto p = progress_of_line(std::string_view(pending).substr(from, cut - from), duration)) {
        json payload = json::object();
        payload["path"] = path;
        payload["p"] = p->has_value() ? json(**p) : json(nullptr);
        app.emit("optimize-progress", payload);
      }
      from = cut + 1;
    }
    pending.erase(0, from);
  };
  char buf[8192];
  pollfd fds[2] = {{child.out, POLLIN, 0}, {child.err, POLLIN, 0}};
  int open_pipes = 2;
  while (open_pipes > 0) {
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        fds[i].fd = -1;  // wait_child closes it
        --open_pipes;
        continue;
      }
      if (i == 0) {
        pending.append(buf, static_cast<std::size_t>(n));
        take_lines();
        if (pending.size() > 65536) pending.clear();  // no line is ever that long
      }
    }
  }
  if (!pending.empty()) {
    pending += '\n';  // the text after the last line break is a line too
    take_lines();
  }
  errno = 0;
  int code = platform::wait_child(child);
  if (code < 0 && errno != 0) return fail(platform::system_error_text(errno));
  if (code != 0) {
    fs::remove(partial, ec);
    return fail(kPreparedFailed);
  }
  fs::rename(partial, copy, ec);
  if (ec) return fail(platform::system_error_text(ec));
  return Answer(copy.string());
}

}  // namespace snipora
