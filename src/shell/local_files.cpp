// file_size, file_read and file_close, over one table of files open for reading.
#include "shell/local_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <mutex>
#include <optional>

#include "platform/folders.h"
#include "shell/commands.h"

namespace snipora {
namespace {

constexpr std::uint64_t kMaxFileRead = 67108864;  // 64 MiB an answer
constexpr std::size_t kMaxSystemIo = 2147483647;
constexpr std::size_t kMaxOpenFiles = 32;

// One lock for the whole table: a read holds it through its open, seek and read, so two
// readers never move one file's position under each other.
struct FileTable {
  std::mutex lock;
  std::map<std::string, OpenFile> files;
};

FileTable& table() {
  static FileTable* t = new FileTable();
  return *t;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string percent_decode(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && hex_value(s[i + 1]) >= 0 && hex_value(s[i + 2]) >= 0) {
      out += static_cast<char>(hex_value(s[i + 1]) * 16 + hex_value(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

namespace {

std::string ascii_lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

bool forbidden_host_char(unsigned char c, bool domain) {
  static const std::string_view forbidden = std::string_view("\0\t\n\r #/:<>?@[\\]^|", 17);
  if (forbidden.find(static_cast<char>(c)) != std::string_view::npos) return true;
  return domain && (c < 0x20 || c == '%' || c == 0x7f);
}

// A port after the host: digits only and at most 65535 (empty is allowed).
bool valid_port(std::string_view port) {
  unsigned long v = 0;
  for (char c : port) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<unsigned long>(c - '0');
    if (v > 65535) return false;
  }
  return true;
}

// An opaque host (content://...) with optional user info and port.
bool parses_as_authority(std::string_view authority) {
  std::size_t at = authority.rfind('@');
  std::string_view hostport = at == std::string_view::npos ? authority : authority.substr(at + 1);
  std::string_view host = hostport;
  if (!host.empty() && host.front() == '[') {
    std::size_t close = host.find(']');
    if (close == std::string_view::npos) return false;
    std::string_view after = host.substr(close + 1);
    if (after.empty()) return true;
    return after.front() == ':' && valid_port(after.substr(1));
  }
  std::size_t colon = host.find(':');
  if (colon != std::string_view::npos) {
    if (!valid_port(host.substr(colon + 1))) return false;
    host = host.substr(0, colon);
  }
  return std::none_of(host.begin(), host.end(), [](char c) { return forbidden_host_char(static_cast<unsigned char>(c), false); });
}

// The path of a file URL's path part: dot segments resolved, then percent-decoded.
std::string file_url_path(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  std::vector<std::string> segments;
  std::size_t pos = path.empty() ? std::string::npos : 1;
  bool trailing_dir = false;
  while (pos != std::string::npos && pos <= path.size()) {
    std::size_t end = path.find('/', pos);
    std::string seg = path.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    std::string low = ascii_lower(seg);
    bool last = end == std::string::npos;
    if (low == "." || low == "%2e") {
      trailing_dir = last;
    } else if (low == ".." || low == ".%2e" || low == "%2e." || low == "%2e%2e") {
      if (!segments.empty()) segments.pop_back();
      trailing_dir = last;
    } else {
      segments.push_back(seg);
      trailing_dir = false;
    }
    pos = last ? std::string::npos : end + 1;
  }
  std::string out;
  for (const auto& s : segments) out += "/" + s;
  if (trailing_dir || out.empty()) out += "/";
  return percent_decode(out);
}

// A file or content URL: the path of a file URL, an error for any other URL, or none
// when the text does not parse as a URL (it is then used as a plain path).
std::optional<Result<std::string>> url_path(const std::string& raw) {
  std::string text;
  for (char c : raw)
    if (c != '\t' && c != '\n' && c != '\r') text += c;
  bool file = text.rfind("file://", 0) == 0;
  std::string rest = text.substr(file ? 7 : 10);
  std::size_t end = rest.find_first_of(file ? "/?#\\" : "/?#");
  std::string authority = rest.substr(0, end);
  std::string tail = end == std::string::npos ? "" : rest.substr(end);
  if (!file) {
    if (!parses_as_authority(authority)) return std::nullopt;
    return Result<std::string>(fail("cannot use a URL to load files on desktop and iOS"));
  }
  std::string host = percent_decode(authority);
  if (std::any_of(host.begin(), host.end(), [](char c) { return forbidden_host_char(static_cast<unsigned char>(c), true); }))
    return std::nullopt;
  host = ascii_lower(host);
  if (!host.empty() && host != "localhost") return Result<std::string>(fail("invalid file URL"));
  std::string path = tail.substr(0, tail.find_first_of("?#"));
  return Result<std::string>(file_url_path(path));
}

Error cannot_open(const std::string& why) { return fail("Cannot open the file: " + why); }

}  // namespace

OpenFile& OpenFile::operator=(OpenFile&& o) noexcept {
  if (this != &o) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = o.fd_;
    o.fd_ = -1;
  }
  return *this;
}

OpenFile::~OpenFile() {
  if (fd_ >= 0) ::close(fd_);
}

Result<OpenFile> open_media(const std::string& text) {
  std::string path = text;
  if (text.rfind("content://", 0) == 0 || text.rfind("file://", 0) == 0) {
    if (auto url = url_path(text)) {
      if (!url->ok()) return cannot_open(url->error());
      path = url->value();
    }
  }
  // The system would stop at the NUL and open another file than the one named.
  if (path.find('\0') != std::string::npos) return cannot_open("file name contained an unexpected NUL byte");
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return cannot_open(platform::system_error_text(errno));
  return OpenFile(fd);
}

Result<std::uint64_t> open_with_size(const std::string& path) {
  SNIPORA_TRY(file, open_media(path));
  struct stat st {};
  if (::fstat(file.fd(), &st) != 0) return cannot_open(platform::system_error_text(errno));
  return static_cast<std::uint64_t>(st.st_size < 0 ? 0 : st.st_size);
}

Result<Bytes> read_file_window(const std::string& path, std::uint64_t start, std::uint64_t count) {
  FileTable& t = table();
  // A failure while the lock is held (even an exception) releases it and leaves the table
  // whole, so later readers never find it unusable.
  std::lock_guard<std::mutex> held(t.lock);
  auto it = t.files.end();
  if (t.files.size() > kMaxOpenFiles) {
    t.files.clear();
  } else {
    it = t.files.find(path);
  }
  if (it == t.files.end()) {
    SNIPORA_TRY(file, open_media(path));
    it = t.files.emplace(path, std::move(file)).first;
  }
  int fd = it->second.fd();
  if (start > static_cast<std::uint64_t>(INT64_MAX) || ::lseek(fd, static_cast<off_t>(start), SEEK_SET) < 0)
    return fail(platform::system_error_text(start > static_cast<std::uint64_t>(INT64_MAX) ? EINVAL : errno));
  // A regular file cannot give more than its rest: no need to reserve the whole count.
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    std::uint64_t size = st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
    count = std::min(count, size > start ? size - start : 0);
  }
  Bytes buf(static_cast<std::size_t>(count));
  std::size_t got = 0;
  while (got < buf.size()) {
    ssize_t n = ::read(fd, buf.data() + got, std::min(buf.size() - got, kMaxSystemIo));
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(platform::system_error_text(errno));
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  buf.resize(got);
  return buf;
}

std::size_t open_file_count() {
  std::lock_guard<std::mutex> held(table().lock);
  return table().files.size();
}

Reply file_size(const std::string& path) {
  SNIPORA_TRY(size, open_with_size(path));
  return Answer(json(size));
}

Reply file_read(const std::string& path, std::uint64_t start, std::uint64_t len) {
  SNIPORA_TRY(bytes, read_file_window(path, start, std::min(len, kMaxFileRead)));
  return Answer(std::move(bytes));
}

Reply file_close(const std::string& path) {
  FileTable& t = table();
  std::lock_guard<std::mutex> held(t.lock);
  t.files.erase(path);
  return Answer();
}

}  // namespace snipora
