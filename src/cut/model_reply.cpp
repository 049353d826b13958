/*
 * Turns loosely typed JSON values and raw text into strings and integers, giving nullopt where no
 * integer can be read. The functions keep no state and do not call one another.
 */
#include "cut/model_reply.h"

#include <charconv>

#include "common/utf8.h"

namespace snipora::cut {

std::string value_as_text(const json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_null()) return "None";
  if (v.is_boolean()) return v.get<bool>() ? "True" : "False";
  return v.dump();
}

std::optional<std::uint64_t> value_as_index(const json& v) {
  // Unsigned comes first because is_number_integer is also true for unsigned values.
  if (v.is_number_unsigned()) return v.get<std::uint64_t>();
  // A value of -1 becomes 18446744073709551615, far beyond any real index.
  if (v.is_number_integer()) return static_cast<std::uint64_t>(v.get<std::int64_t>());
  if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
  return std::nullopt;
}

std::optional<std::int64_t> parse_index_text(const std::string& raw) {
  std::string t = trim_unicode(raw);
  std::string_view s = t;
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return std::nullopt;
  for (char c : s)
    if (c < '0' || c > '9') return std::nullopt;
  // from_chars takes a minus but no plus, so the sign is rebuilt: "+7" is parsed as "7". A value
  // outside 64 bits gives nullopt.
  std::string digits = (negative ? "-" : "") + std::string(s);
  std::int64_t out = 0;
  auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), out);
  if (ec != std::errc() || p != digits.data() + digits.size()) return std::nullopt;
  return out;
}

std::string trim_text_end(std::string_view text) {
  std::size_t end = 0;
  for (std::size_t i = 0; i < text.size();) {
    // Decoding forward moves i by whole characters, so the cut never splits a multi-byte one.
    char32_t c = utf8_next(text, i);
    if (!(is_unicode_white_space(c) || (c >= 0x1C && c <= 0x1F))) end = i;
  }
  return std::string(text.substr(0, end));
}

std::string fixed(double v, int decimals) {
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  return std::string(buf, r.ptr);
}

}  // namespace snipora::cut
