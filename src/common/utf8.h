#pragma once
// UTF-8 checks and the Unicode white-space trim used by several commands.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace snipora {

// The first invalid spot of a byte string, described as users of the command
// layer expect ("invalid utf-8 sequence of 2 bytes from index 3"), or none when valid.
std::optional<std::string> utf8_error(std::string_view bytes);

bool is_valid_utf8(std::string_view bytes);

// Unicode White_Space property.
bool is_unicode_white_space(char32_t c);

// Trims Unicode White_Space (and, with extra_separators, U+001C..U+001F) at both ends.
std::string trim_unicode(std::string_view text, bool extra_separators = false);

// Removes Unicode White_Space and U+001C..U+001F from both ends.
inline std::string trim_text(std::string_view text) { return trim_unicode(text, true); }

// Number of Unicode scalar values of valid UTF-8 text.
std::size_t utf8_length(std::string_view text);

// The first n scalar values of valid UTF-8 text (the whole text when shorter).
std::string utf8_head(std::string_view text, std::size_t n);

// The last n scalar values of valid UTF-8 text (the whole text when shorter).
std::string utf8_tail(std::string_view text, std::size_t n);

// Decodes one scalar value at text[i]; advances i. Text must be valid UTF-8.
char32_t utf8_next(std::string_view text, std::size_t& i);

void utf8_append(std::string& out, char32_t c);

// The bytes as UTF-8, each invalid sequence replaced by U+FFFD.
std::string utf8_lossy(std::string_view bytes);

}  // namespace snipora
