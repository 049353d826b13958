/*
 * Finds the location text in a QuickTime or MP4 file by reading the bytes directly. It steps over
 * top-level boxes by their lengths until it meets "moov", loads that box whole and searches it for
 * the location tag. Any malformed length, short read or missing tag ends in an empty result.
 */
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "gallery/facts.h"

namespace zq {

namespace {

// Reads n bytes, at most 8, with the most significant first: 00 00 01 02 gives 258.
std::uint64_t be(const std::uint8_t* p, int n) {
  std::uint64_t v = 0;
  for (int i = 0; i < n; ++i) v = (v << 8) | p[i];
  return v;
}

// Bounds the memory taken for one box; a length of exactly 64 MiB is already refused.
constexpr std::uint64_t kMaxMoov = 64ull << 20;

}  // namespace

std::optional<std::string> xyz_location(const std::string& path) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) return std::nullopt;
  std::FILE* f = file.get();
  if (fseeko(f, 0, SEEK_END) != 0) return std::nullopt;
  const off_t end = ftello(f);
  if (end < 8) return std::nullopt;
  const std::uint64_t size = static_cast<std::uint64_t>(end);
  std::uint64_t offset = 0;
  for (;;) {
    if (fseeko(f, static_cast<off_t>(offset), SEEK_SET) != 0) return std::nullopt;
    std::uint8_t head[16];
    const std::size_t got = std::fread(head, 1, sizeof head, f);
    if (got < 8) return std::nullopt;
    const std::uint64_t small = be(head, 4);
    std::string type;
    for (int i = 4; i < 8; ++i) type.push_back(head[i] < 0x80 ? static_cast<char>(head[i]) : '?');
    // A type with non-ASCII bytes matches nothing, but its box is still stepped over by length.
    if (type.find('?') != std::string::npos) type.clear();
    std::uint64_t length, header;
    bool to_end = false;
    // Length 0 means the box runs to the end of the file, and 1 means a 64-bit length follows the
    // type. Lengths include the header.
    if (small == 0) {
      length = size - offset;
      header = 8;
      to_end = true;
    } else if (small == 1) {
      if (got < 16) return std::nullopt;
      length = be(head + 8, 8);
      header = 16;
      if (length == 0) {
        length = size - offset;
        to_end = true;
      } else if (length < 16) {
        return std::nullopt;
      }
    } else {
      if (small < 8) return std::nullopt;
      length = small;
      header = 8;
    }
    // The other cases have already checked this, so length - header below cannot wrap around.
    if (to_end && length < header) return std::nullopt;
    if (type == "moov") {
      if (length >= kMaxMoov) return std::nullopt;
      const std::uint64_t n = length - header;
      std::vector<std::uint8_t> payload(n);
      if (fseeko(f, static_cast<off_t>(offset + header), SEEK_SET) != 0) return std::nullopt;
      if (n > 0 && std::fread(payload.data(), 1, n, f) != n) return std::nullopt;
      if (payload.size() < 9) return std::nullopt;
      // Searching every byte position finds the tag at any nesting depth without parsing the inner
      // boxes.
      for (std::size_t i = 0; i + 9 <= payload.size(); ++i) {
        if (payload[i] != 0xA9 || payload[i + 1] != 'x' || payload[i + 2] != 'y' || payload[i + 3] != 'z')
          continue;
        // After the four tag bytes come a 2-byte text length and a 2-byte language code, so the
        // text starts at i + 8. A chance match with an impossible length is passed over.
        const std::size_t count = static_cast<std::size_t>(be(&payload[i + 4], 2));
        if (count == 0 || i + 8 + count > payload.size()) continue;
        std::string text(reinterpret_cast<const char*>(&payload[i + 8]), count);
        if (valid_utf8(text)) return text;
      }
      return std::nullopt;
    }
    // Guard the sum against a length near 2^64.
    if (length > size || offset + length + 8 > size) return std::nullopt;
    // Each round advances by at least 8 bytes and the check above leaves room for another header,
    // so the walk ends.
    offset += length;
  }
}

}  // namespace zq
