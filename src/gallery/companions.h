#pragma once
// Where the companion programs live and how their lines are read.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "common/result.h"

namespace snipora::gallery {

// "<folder of the running executable>/<name>" when the file system knows that path.
// SNIPORA_COMPANION_DIR names another folder (tests place fake companions there).
std::optional<std::filesystem::path> companion_path(const std::string& name);

// zq-gallery beside the executable, when present.
std::optional<std::filesystem::path> picture_reader_path();

// The "gthumb" folder of the cache, created with missing parents.
Result<std::filesystem::path> thumbnail_folder();

// Where the page's picture analyser downloads its model pack from: compiled in, replaceable
// by SNIPORA_PACK_BASE (tests serve stand-in models on 127.0.0.1).
inline constexpr const char* kPackBase = "https://download.snipora.app/pack/1/";
std::string pack_base();

// FNV-1a of the path's bytes as 16 hex digits + ".jpg".
std::string thumb_name(const std::string& path);

// A buffered reader of a child's output, one "\n"-ended line at a time.
struct LineReader {
  int fd = -1;
  std::string buffer;
  std::size_t max_line = 64u << 20;  // a reply longer than this is a broken exchange
};

enum class LineStatus { ok, ended, failed, timed_out, too_long };

// Reads up to and including "\n" (the "\n" is not returned). A deadline of none waits forever.
LineStatus read_line(LineReader& reader, std::string& line,
                     std::optional<std::chrono::steady_clock::time_point> deadline = std::nullopt);

// The system's reason of a failed start of `program`, without the lead that names it
// (which may itself hold ": ").
std::string start_reason(const std::string& error, const std::string& program);

enum class WriteStatus { ok, failed, timed_out };

// Writes all bytes (a dead child gives EPIPE, never a signal). With a deadline the
// descriptor must be non-blocking: a child that stops reading cannot hold the write past it.
WriteStatus write_all(int fd, const std::string& bytes,
                      std::optional<std::chrono::steady_clock::time_point> deadline);
inline bool write_all(int fd, const std::string& bytes) {
  return write_all(fd, bytes, std::nullopt) == WriteStatus::ok;
}

}  // namespace snipora::gallery
