/*
 * Checks, repairs, trims and cuts UTF-8 text. One strict scanner finds the bad sequences for the
 * error text, the validity test and the lossy copy. Trimming and the head and tail cuts step
 * through the text with a decoder that does not validate, so their input has to be valid already.
 */
#include "common/utf8.h"

#include <algorithm>

namespace snipora {
namespace {

bool cont(unsigned char b) { return (b & 0xC0) == 0x80; }

// Returns the index of the first invalid sequence and its length (0 = cut short at the end).
bool first_invalid(std::string_view s, std::size_t& at, int& len) {
  const auto* b = reinterpret_cast<const unsigned char*>(s.data());
  std::size_t n = s.size(), i = 0;
  while (i < n) {
    unsigned char c = b[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    // Continuation bytes, C0, C1 and F5 to FF cannot start a sequence, so they get width 0 and are
    // reported as one bad byte.
    int width = (c >= 0xC2 && c <= 0xDF) ? 2 : (c >= 0xE0 && c <= 0xEF) ? 3 : (c >= 0xF0 && c <= 0xF4) ? 4 : 0;
    at = i;
    if (width == 0) {
      len = 1;
      return true;
    }
    if (i + 1 >= n) { len = 0; return true; }
    unsigned char d = b[i + 1];
    // The second byte has a narrower range after four lead bytes: E0 and F0 would otherwise allow
    // overlong forms, ED surrogates, and F4 values above U+10FFFF.
    bool second_ok;
    if (width == 2) second_ok = cont(d);
    else if (width == 3)
      second_ok = (c == 0xE0) ? (d >= 0xA0 && d <= 0xBF) : (c == 0xED) ? (d >= 0x80 && d <= 0x9F) : cont(d);
    else
      second_ok = (c == 0xF0) ? (d >= 0x90 && d <= 0xBF) : (c == 0xF4) ? (d >= 0x80 && d <= 0x8F) : cont(d);
    if (!second_ok) { len = 1; return true; }
    // A wrong later byte is not part of the bad sequence: for E2 82 41 the length is 2, and 41 is
    // read again as a letter.
    for (int k = 2; k < width; ++k) {
      if (i + k >= n) { len = 0; return true; }
      if (!cont(b[i + k])) { len = k; return true; }
    }
    i += width;
  }
  return false;
}

}  // namespace

std::optional<std::string> utf8_error(std::string_view bytes) {
  std::size_t at = 0;
  int len = 0;
  if (!first_invalid(bytes, at, len)) return std::nullopt;
  if (len == 0) return "incomplete utf-8 byte sequence from index " + std::to_string(at);
  return "invalid utf-8 sequence of " + std::to_string(len) + " bytes from index " + std::to_string(at);
}

std::string utf8_lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  while (!bytes.empty()) {
    std::size_t at = 0;
    int len = 0;
    if (!first_invalid(bytes, at, len)) {
      out.append(bytes);
      break;
    }
    out.append(bytes.substr(0, at));
    out += "\xEF\xBF\xBD";
    // A sequence cut short at the end has length 0, so the whole rest is dropped for one
    // replacement mark; without that case the loop would not move on.
    bytes.remove_prefix(at + (len == 0 ? bytes.size() - at : static_cast<std::size_t>(len)));
  }
  return out;
}

bool is_valid_utf8(std::string_view bytes) { return !utf8_error(bytes).has_value(); }

bool is_unicode_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

char32_t utf8_next(std::string_view s, std::size_t& i) {
  auto b = static_cast<unsigned char>(s[i]);
  if (b < 0x80) { ++i; return b; }
  int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
  // The shift leaves the lead byte's payload bits. For E2 82 AC, extra is 2, the mask 0x0F gives
  // 2, and the two following bytes bring it to 0x82 and then 0x20AC.
  char32_t c = b & (0x3F >> extra);
  ++i;
  for (int k = 0; k < extra && i < s.size(); ++k, ++i) c = (c << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
  return c;
}

void utf8_append(std::string& out, char32_t c) {
  if (c < 0x80) out += static_cast<char>(c);
  else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string trim_unicode(std::string_view text, bool extra_separators) {
  auto is_space = [&](char32_t c) {
    return is_unicode_white_space(c) || (extra_separators && c >= 0x1C && c <= 0x1F);
  };
  std::size_t begin = 0, end = text.size();
  for (std::size_t i = 0; i < text.size();) {
    std::size_t at = i;
    if (!is_space(utf8_next(text, i))) { begin = at; break; }
    begin = i;
  }
  // Decoding runs forward only, so the end is found by remembering the place after the last
  // character that is not a space. Inner spaces stay, and text of spaces alone gives an empty
  // string.
  std::size_t last_end = begin;
  for (std::size_t i = begin; i < text.size();) {
    if (!is_space(utf8_next(text, i))) last_end = i;
  }
  end = last_end;
  return std::string(text.substr(begin, end - begin));
}

std::size_t utf8_length(std::string_view text) {
  std::size_t n = 0;
  // Continuation bytes are the ones of the form 10xxxxxx; counting the others counts each
  // character once.
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

std::string utf8_head(std::string_view text, std::size_t n) {
  std::size_t i = 0, count = 0;
  while (i < text.size() && count < n) {
    utf8_next(text, i);
    ++count;
  }
  // The cut falls after a whole character: two characters of "aéb" are three bytes.
  return std::string(text.substr(0, std::min(i, text.size())));
}

std::string utf8_tail(std::string_view text, std::size_t n) {
  std::size_t total = utf8_length(text);
  if (total <= n) return std::string(text);
  // The characters to drop are counted from the front: of 5 characters with n = 2, 3 are stepped
  // over.
  std::size_t skip = total - n, i = 0;
  while (skip > 0) {
    utf8_next(text, i);
    --skip;
  }
  return std::string(text.substr(i));
}

}  // namespace snipora
