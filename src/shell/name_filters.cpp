/*
 * Turns text into file names by decoding UTF-8 one character at a time and keeping only what each
 * cleaner permits; it also splits paths and tests whether one path lies within another. The
 * cleaners, apart from the ASCII-only clean_work_kind, share one filter and differ in their extra
 * characters, in dropping or replacing the rest, and in trimming. That filter and lossy_utf8 use
 * the same decoder, so both step over broken bytes alike. Nothing is stored between calls, and
 * only is_inside consults the file system.
 */
#include "shell/name_filters.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "common/utf8.h"

namespace snipora {
namespace fs = std::filesystem;
namespace {

struct Range {
  char32_t first, last;
};

// The ranges must ascend without overlapping, because is_alphanumeric does a binary search on
// them; both ends of a range belong to it.
constexpr Range kAlnum[] = {
#include "shell/alnum_ranges.inc"
};

bool cont(unsigned char b, unsigned char lo = 0x80, unsigned char hi = 0xBF) { return b >= lo && b <= hi; }

// Decodes one scalar value at text[i] and advances; an ill-formed sequence gives
// U+FFFD and skips its longest valid prefix (at least one byte).
char32_t next_scalar(std::string_view s, std::size_t& i) {
  auto at = [&](std::size_t k) -> unsigned char { return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0; };
  const unsigned char b0 = at(0);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int need = 0;
  unsigned char lo = 0x80, hi = 0xBF;
  char32_t c = 0;
  // The second byte has tighter limits after some lead bytes: those for E0 and F0 bar overlong
  // forms, ED bars surrogates, and F4 bars values above U+10FFFF.
  if (b0 >= 0xC2 && b0 <= 0xDF) need = 1, c = b0 & 0x1F;
  else if (b0 >= 0xE0 && b0 <= 0xEF) need = 2, c = b0 & 0x0F, lo = b0 == 0xE0 ? 0xA0 : 0x80, hi = b0 == 0xED ? 0x9F : 0xBF;
  else if (b0 >= 0xF0 && b0 <= 0xF4) need = 3, c = b0 & 0x07, lo = b0 == 0xF0 ? 0x90 : 0x80, hi = b0 == 0xF4 ? 0x8F : 0xBF;
  else {
    ++i;
    return 0xFFFD;
  }
  for (int k = 1; k <= need; ++k) {
    const unsigned char b = at(k);
    const bool ok = i + k < s.size() && (k == 1 ? cont(b, lo, hi) : cont(b));
    if (!ok) {
      // The byte that failed is not consumed, so it is decoded afresh: E2 82 41 gives one U+FFFD
      // and then "A".
      i += k;
      return 0xFFFD;
    }
    c = (c << 6) | (b & 0x3F);
  }
  i += need + 1;
  return c;
}

enum class Other { drop, underscore };

// Keeps alphanumerics and the ASCII characters in `extra`; the rest is dropped or
// becomes "_".
std::string filter(std::string_view name, std::string_view extra, Other other) {
  std::string out;
  out.reserve(name.size());
  for (std::size_t i = 0; i < name.size();) {
    const std::size_t from = i;
    const char32_t c = next_scalar(name, i);
    // Without the ASCII test the cast would cut U+202D down to 2D, and it would pass as "-".
    const bool keep = (c < 0x80 && extra.find(static_cast<char>(c)) != std::string_view::npos) ||
                      (c != 0xFFFD && is_alphanumeric(c));
    if (keep) out.append(name.substr(from, i - from));
    else if (other == Other::underscore) out.push_back('_');
  }
  return out;
}

}  // namespace

bool is_alphanumeric(char32_t c) {
  // This finds the first range starting after c, so only the range before it can contain c.
  auto it = std::upper_bound(std::begin(kAlnum), std::end(kAlnum), c,
                             [](char32_t v, const Range& r) { return v < r.first; });
  if (it == std::begin(kAlnum)) return false;
  return c <= std::prev(it)->last;
}

// Dots and slashes are dropped, so "../music" becomes "music"; the result can be empty.
std::string clean_store_name(std::string_view name) { return filter(name, "-_", Other::drop); }

std::string clean_export_name(std::string_view name) {
  return trim_unicode(filter(name, " -_", Other::underscore));
}

std::string sanitize_file_name(std::string_view name) {
  return trim_unicode(filter(name, " -_.", Other::underscore));
}

std::string clean_note_suffix(std::string_view suffix) { return trim_unicode(filter(suffix, " -_", Other::drop)); }

std::string clean_work_kind(std::string_view kind) {
  std::string out;
  for (char ch : kind)
    if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9')) out.push_back(ch);
  return out;
}

std::string clean_work_name(std::string_view name) { return filter(name, "-_.", Other::underscore); }

std::string lossy_utf8(std::string_view bytes) {
  if (is_valid_utf8(bytes)) return std::string(bytes);
  std::string out;
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t from = i;
    const char32_t c = next_scalar(bytes, i);
    if (c == 0xFFFD) utf8_append(out, c);
    else out.append(bytes.substr(from, i - from));
  }
  return out;
}

std::optional<PathSplit> split_last_component(std::string_view path) {
  const bool rooted = !path.empty() && path.front() == '/';
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(start, end - start);
    // "./a" splits into "." and "a", while "/a//b/./" gives "/a" and "b". A ".." counts as a
    // component, so callers that cannot accept it as the last one check for it themselves.
    const bool leading_dot = part == "." && start == 0;
    if (!part.empty() && (part != "." || leading_dot)) parts.push_back(part);
    start = end + 1;
  }
  if (parts.empty()) return std::nullopt;
  PathSplit split;
  split.last = std::string(parts.back());
  split.folder.assign(rooted ? 1 : 0, '/');
  for (std::size_t k = 0; k + 1 < parts.size(); ++k) {
    if (k > 0) split.folder += '/';
    split.folder += parts[k];
  }
  return split;
}

bool is_inside(const fs::path& path, const fs::path& base) {
  std::error_code ec;
  fs::path p = fs::weakly_canonical(fs::absolute(path, ec), ec);
  if (ec) return false;
  fs::path b = fs::weakly_canonical(fs::absolute(base, ec), ec);
  if (ec) return false;
  auto parts = [](const fs::path& x) {
    std::vector<std::string> v;
    // A trailing slash yields an empty last component, which would keep a base from matching the
    // paths under it.
    for (const auto& c : x.lexically_normal())
      if (!c.empty()) v.push_back(c.string());
    return v;
  };
  auto pv = parts(p), bv = parts(b);
  // Whole components are compared, so "/data/library2" is not inside "/data/library". The size
  // test comes first because std::equal would read past the end of a shorter pv.
  return bv.size() <= pv.size() && std::equal(bv.begin(), bv.end(), pv.begin());
}

}  // namespace snipora
