// serve_media: byte windows of local files for media elements.
#include "shell/media.h"

#include <algorithm>
#include <optional>

#include "common/utf8.h"
#include "shell/args.h"
#include "shell/local_files.h"

namespace snipora {
namespace {

// read_file_window sets no cap of its own, so this bounds the buffer that one request can make it
// allocate.
constexpr std::uint64_t kMaxWindow = 4194304;  // 4 MiB an answer


// A header number: digits with one optional leading "+", fitting 64 bits.
std::optional<std::uint64_t> range_number(std::string_view s) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  std::uint64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    std::uint64_t d = static_cast<std::uint64_t>(c - '0');
    // Tested before the multiply, which would wrap silently: with 1844674407370955161 in v, a
    // final 5 gives exactly the 64-bit maximum and a final 6 is refused.
    if (v > (UINT64_MAX - d) / 10) return std::nullopt;
    v = v * 10 + d;
  }
  return v;
}

bool ends_with(const std::string& s, std::string_view end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

std::string media_path(const std::string& uri) {
  std::string path = uri;
  if (auto scheme = uri.find("://"); scheme != std::string::npos) {
    std::size_t start = uri.find_first_of("/?#", scheme + 3);
    path = start == std::string::npos ? "" : uri.substr(start);
  }
  path = path.substr(0, path.find_first_of("?#"));
  if (path.empty()) path = "/";
  path.erase(0, path.find_first_not_of('/') == std::string::npos ? path.size() : path.find_first_not_of('/'));
  return utf8_lossy(percent_decode(path));
}

// Only ASCII letters are lowered, and in a copy, so ".MOV" matches ".mov"; ".mp4" and unlisted
// endings reach the default.
std::string media_content_type(const std::string& path) {
  std::string p = path;
  for (char& c : p)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  static const std::pair<std::string_view, const char*> types[] = {
      {".mov", "video/quicktime"}, {".webm", "video/webm"}, {".mp3", "audio/mpeg"}, {".m4a", "audio/mp4"},
      {".aac", "audio/mp4"},       {".wav", "audio/wav"},   {".png", "image/png"},  {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},     {".webp", "image/webp"}};
  for (const auto& [end, type] : types)
    if (ends_with(p, end)) return type;
  return "video/mp4";
}

MediaResponse serve_media(const MediaRequest& request) {
  MediaResponse res;
  std::string path = media_path(request.uri);
  auto size = open_with_size(path);
  // A size of zero has to leave here, since the subtraction for last would wrap.
  if (!size || *size == 0) {
    res.status = 404;
    return res;
  }
  std::uint64_t last = *size - 1;
  // Both ends are inclusive, hence the minus one; these defaults stand when no "bytes=" range is
  // sent.
  std::uint64_t start = 0, end = std::min(last, kMaxWindow - 1);
  std::string range = header_text(request.headers, "range");
  if (range.size() >= 6 && range.rfind("bytes=", 0) == 0) {
    std::string_view rest = std::string_view(range).substr(6);
    std::size_t dash = rest.find('-');
    std::uint64_t wanted_start = range_number(rest.substr(0, dash)).value_or(0);
    std::uint64_t wanted_end = last;
    if (dash != std::string_view::npos)
      if (auto e = range_number(rest.substr(dash + 1))) wanted_end = std::min(*e, last);
    // A start near the 64-bit maximum would wrap the sum, so it saturates instead. For a file of
    // 10000000 bytes, "bytes=5000000-" gives a window end of 9194303, below last at 9999999, so
    // 4194304 bytes are asked for.
    std::uint64_t window_end = wanted_start > UINT64_MAX - (kMaxWindow - 1) ? UINT64_MAX : wanted_start + (kMaxWindow - 1);
    end = std::min(window_end, wanted_end);
    start = std::min(wanted_start, last);
  }
  auto unsatisfiable = [&] {
    res.status = 416;
    res.headers = {{"Content-Range", "bytes */" + std::to_string(*size)}, {"Access-Control-Allow-Origin", "*"}};
    return res;
  };
  // A range that ends before it starts ("bytes=500-100") asks for nothing.
  if (end < start) return unsatisfiable();
  std::optional<Result<Bytes>> read;
  // Allocating the window can throw; caught here, that becomes an ordinary 500 reply.
  try {
    read.emplace(read_file_window(path, start, end - start + 1));
  } catch (...) {
    res.status = 500;  // every request is answered
    return res;
  }
  auto& bytes = *read;
  if (!bytes) {
    res.status = 500;
    return res;
  }
  // This can be less than was asked for, so the headers are built from n; it must be above zero
  // for start + n - 1 to name a last byte.
  std::uint64_t n = bytes->size();
  if (n == 0) return unsatisfiable();  // the file shrank under the request
  res.status = 206;
  res.headers = {{"Content-Type", media_content_type(path)},
                 {"Accept-Ranges", "bytes"},
                 {"Content-Range", "bytes " + std::to_string(start) + "-" + std::to_string(start + n - 1) + "/" +
                                       std::to_string(*size)},
                 {"Content-Length", std::to_string(n)},
                 {"Access-Control-Allow-Origin", "*"}};
  res.body = std::move(*bytes);
  return res;
}

}  // namespace snipora
