/*
 * Frames lines on C streams, writes JSON replies, converts base64 both ways, checks numbers and
 * UTF-8, and works out where model files lie. Both base64 directions rest on one alphabet: the
 * encoder indexes it, and the decoders use a reverse table built from it on first use. Lenient
 * decoding is a filter in front of the strict decoder. Input that does not qualify gives an empty
 * optional or false, not an exception.
 */
#include "common/protocol.h"

#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include <unistd.h>

namespace zq {

std::optional<std::string> read_line(std::FILE* in) {
  std::string line;
  // Tells an empty line, returned as an empty string, from the end of input, returned as nothing.
  bool any = false;
  int c;
  while ((c = std::fgetc(in)) != EOF) {
    any = true;
    if (c == '\n') break;
    line.push_back(static_cast<char>(c));
  }
  if (!any) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

void emit(std::FILE* out, const json& reply) {
  std::string text;
  try {
    // dump throws on strings that are not valid UTF-8. Building the whole text first keeps a
    // failed reply from leaving half a line on the stream.
    text = reply.dump();
  } catch (const json::exception&) {
    return;
  }
  text.push_back('\n');
  std::fwrite(text.data(), 1, text.size(), out);
  std::fflush(out);
}

namespace {

constexpr char kAlphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

const std::array<int, 256>& decode_table() {
  static const std::array<int, 256> table = [] {
    std::array<int, 256> t{};
    t.fill(-1);
    for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(kAlphabet[i])] = i;
    return t;
  }();
  return table;
}

}  // namespace

std::optional<Bytes> base64_decode_strict(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  const auto& table = decode_table();
  std::size_t pad = 0;
  if (!text.empty() && text.back() == '=') pad = 1;
  if (text.size() >= 2 && text[text.size() - 2] == '=') pad = 2;
  Bytes out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    int v[4];
    for (int k = 0; k < 4; ++k) {
      const char ch = text[i + k];
      if (ch == '=') {
        // Padding may stand only in the last group: at position 3 when pad is 1, at positions 2
        // and 3 when it is 2.
        if (!last || k < 4 - static_cast<int>(pad)) return std::nullopt;
        v[k] = 0;
        continue;
      }
      v[k] = table[static_cast<unsigned char>(ch)];
      if (v[k] < 0) return std::nullopt;
    }
    // Four 6-bit values form 24 bits, cut into three bytes: TWFu gives 19, 22, 5, 46, which is
    // 0x4D616E, or "Man".
    const std::uint32_t n = (v[0] << 18) | (v[1] << 12) | (v[2] << 6) | v[3];
    out.push_back(static_cast<std::uint8_t>(n >> 16));
    if (!last || pad < 2) out.push_back(static_cast<std::uint8_t>(n >> 8));
    if (!last || pad < 1) out.push_back(static_cast<std::uint8_t>(n));
    // Unused bits of a padded group must be zero, as in canonical base64.
    if (last && pad == 1 && (v[2] & 0x3) != 0) return std::nullopt;
    // TQ== has 16 in v[1] and passes. TR== has 17, would give the same byte, and is refused.
    if (last && pad == 2 && (v[1] & 0xF) != 0) return std::nullopt;
  }
  return out;
}

std::optional<Bytes> base64_decode_lenient(std::string_view text) {
  const auto& table = decode_table();
  std::string kept;
  kept.reserve(text.size());
  for (char ch : text) {
    if (table[static_cast<unsigned char>(ch)] >= 0 || ch == '=') kept.push_back(ch);
  }
  return base64_decode_strict(kept);
}

std::string base64_encode(const std::uint8_t* data, std::size_t size) {
  std::string out;
  out.reserve((size + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= size; i += 3) {
    const std::uint32_t n = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
    out.push_back(kAlphabet[(n >> 18) & 63]);
    out.push_back(kAlphabet[(n >> 12) & 63]);
    out.push_back(kAlphabet[(n >> 6) & 63]);
    out.push_back(kAlphabet[n & 63]);
  }
  // One byte left over gives two characters and "==", two give three and "=": 0x4D becomes TQ==.
  if (i < size) {
    std::uint32_t n = data[i] << 16;
    if (i + 1 < size) n |= data[i + 1] << 8;
    out.push_back(kAlphabet[(n >> 18) & 63]);
    out.push_back(kAlphabet[(n >> 12) & 63]);
    out.push_back(i + 1 < size ? kAlphabet[(n >> 6) & 63] : '=');
    out.push_back('=');
  }
  return out;
}

double round2(double v) { return std::round(v * 100.0) / 100.0; }

std::optional<std::int64_t> whole_number(const json& v) {
  if (v.is_number_integer()) {
    // Values above INT64_MAX fit only the unsigned type and would turn negative in the conversion.
    if (v.is_number_unsigned() && v.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))
      return std::nullopt;
    return v.get<std::int64_t>();
  }
  if (v.is_number_float()) {
    const double d = v.get<double>();
    if (!std::isfinite(d) || d != std::floor(d)) return std::nullopt;
    // The bounds lie just inside the 64-bit range, because casting a double beyond that range is
    // undefined.
    if (d < -9.2e18 || d > 9.2e18) return std::nullopt;
    return static_cast<std::int64_t>(d);
  }
  return std::nullopt;
}

bool valid_utf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t n;
    std::uint32_t cp;
    if (c < 0x80) { ++i; continue; }
    if ((c & 0xE0) == 0xC0) { n = 1; cp = c & 0x1F; }
    else if ((c & 0xF0) == 0xE0) { n = 2; cp = c & 0x0F; }
    else if ((c & 0xF8) == 0xF0) { n = 3; cp = c & 0x07; }
    else return false;
    if (i + n >= s.size()) return false;
    for (std::size_t k = 1; k <= n; ++k) {
      const auto d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    // Refuses forms longer than needed, surrogates and values past 0x10FFFF. C0 AF, for instance,
    // decodes to 0x2F, which fits in one byte.
    if ((n == 1 && cp < 0x80) || (n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000) ||
        cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += n + 1;
  }
  return true;
}

std::string exe_folder() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return "";
  return exe.parent_path().string();
}

std::string model_folder() {
  // A variable that is set but empty counts as unset.
  if (const char* dir = std::getenv("ZQ_MODEL_DIR"); dir && *dir) return dir;
  const auto folder = exe_folder();
  if (folder.empty()) return "";
  return folder + "/models";
}

}  // namespace zq
