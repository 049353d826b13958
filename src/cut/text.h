#pragma once
// Normalised text and the word-set measures that every comparison of the cut rests on.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace snipora::cut {

// The white space of trim_text: Unicode White_Space plus U+001C..U+001F.
bool is_text_space(char32_t c);

// Lower case, composed (NFC), punctuation turned into breaks, single blanks between words.
std::string split_words(std::string_view text);
// split_words of one word, trimmed (may be empty, may hold a blank).
std::string normalize_word(std::string_view text);
// Full Unicode lower case (ASCII texts take a byte-wise shortcut); final sigma handled.
std::string fold_case(std::string_view text);
// The maximal runs of characters outside the white space of trim_text.
std::vector<std::string> collect_words(std::string_view text);
// The Unicode scalar values of a text.
std::vector<char32_t> char_vector(std::string_view text);

// Walks a text piece by piece (split at Unicode White_Space), yielding each non-empty
// normalize_word of a piece.
struct WordWalker {
  std::string_view text;
  std::size_t pos = 0;
};
std::optional<std::string> next_word(WordWalker& walker);

// Equal, or (both at least 4 characters) one substituted, inserted or deleted character apart.
bool words_equal_normalised(std::string_view a, std::string_view b);

// 0.3 x word-set Jaccard + 0.4 x trigram Jaccard + 0.3 x sequence ratio, on normalised forms.
double text_similarity(std::string_view a, std::string_view b);
// Shared distinct words over the distinct words of the smaller set.
double text_containment(std::string_view a, std::string_view b);

// Shared distinct words over the distinct words of `part`: how much of `part` `whole` says.
double text_covered(std::string_view part, std::string_view whole);

// Unicode version of the character tables in use (utf8proc's).
std::string unicode_tables_version();

}  // namespace snipora::cut
