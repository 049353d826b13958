#pragma once
// Local files for the front end: opening plain paths and file URLs, and the process-wide
// table of files kept open for repeated window reads.
#include <cstdint>
#include <string>

#include "shell/call.h"

namespace snipora {

// A file open for reading; closed when the object goes.
class OpenFile {
 public:
  OpenFile() = default;
  explicit OpenFile(int fd) : fd_(fd) {}
  OpenFile(OpenFile&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
  OpenFile& operator=(OpenFile&& o) noexcept;
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  ~OpenFile();
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
};

// A plain path or a file:// URL, opened read-only; "Cannot open the file: {}" on failure.
Result<OpenFile> open_media(const std::string& path);

// The size of the file (opened and closed again); "Cannot open the file: {}" on failure.
Result<std::uint64_t> open_with_size(const std::string& path);

// Up to count bytes from start, through the open-file table (the file stays open there).
Result<Bytes> read_file_window(const std::string& path, std::uint64_t start, std::uint64_t count);

// "%" and two hexadecimal digits become that byte; everything else stays as it is.
std::string percent_decode(std::string_view text);

// Files open in the table right now.
std::size_t open_file_count();

}  // namespace snipora
