/*
 * Turns text into a lower-case form without punctuation and measures how alike two such forms are.
 * split_words composes the text with NFC, folds its case and joins the runs of word characters
 * with single blanks; text_similarity, text_containment and text_covered work on that result
 * rather than on raw text. They build sorted lists without duplicates, so common_count finds an
 * overlap in one pass. The only position carried from call to call is the one in the caller's
 * WordWalker.
 */
#include "cut/text.h"

#include <utf8proc.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "common/utf8.h"
#include "cut/difflib.h"

namespace snipora::cut {
namespace {

// Decodes leniently: an invalid byte reads as U+FFFD and is skipped alone.
char32_t next_char(std::string_view s, std::size_t& i) {
  // Callers pass i below s.size(). Both paths move i on by at least one byte, which lets the loops
  // end on malformed input.
  utf8proc_int32_t c = 0;
  auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(s.data() + i),
                            static_cast<utf8proc_ssize_t>(s.size() - i), &c);
  if (n <= 0) {
    ++i;
    return 0xFFFD;
  }
  i += static_cast<std::size_t>(n);
  return static_cast<char32_t>(c);
}

bool is_ascii(std::string_view s) {
  for (unsigned char b : s)
    if (b >= 0x80) return false;
  return true;
}

// Letters, numbers and the underscore count. Combining marks do not, so outside the kept blocks a
// mark that NFC could not merge into its letter breaks the word.
bool is_word_char(char32_t c) {
  if (c == U'_') return true;
  switch (utf8proc_category(static_cast<utf8proc_int32_t>(c))) {
    case UTF8PROC_CATEGORY_LU:
    case UTF8PROC_CATEGORY_LL:
    case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM:
    case UTF8PROC_CATEGORY_LO:
    case UTF8PROC_CATEGORY_ND:
    case UTF8PROC_CATEGORY_NL:
    case UTF8PROC_CATEGORY_NO:
      return true;
    default:
      return false;
  }
}

// Scripts whose marks carry meaning inside a word: kept whole.
bool in_kept_block(char32_t c) {
  return (c >= 0x0900 && c <= 0x097F) || (c >= 0x0B80 && c <= 0x0BFF) || (c >= 0x0D00 && c <= 0x0D7F);
}

bool is_cased(char32_t c) {
  // Cased letters without a case mapping (Other_Lowercase, Other_Uppercase) that are not
  // case-ignorable marks or modifiers.
  if (c == 0x00AA || c == 0x00BA || (c >= 0x1F130 && c <= 0x1F149) || (c >= 0x1F150 && c <= 0x1F169) ||
      (c >= 0x1F170 && c <= 0x1F189))
    return true;
  auto cat = utf8proc_category(static_cast<utf8proc_int32_t>(c));
  if (cat == UTF8PROC_CATEGORY_LU || cat == UTF8PROC_CATEGORY_LL || cat == UTF8PROC_CATEGORY_LT) return true;
  auto ci = static_cast<utf8proc_int32_t>(c);
  // Catches characters that are not letters by category but have a case pair, such as the Roman
  // numeral U+2160, which lowers to U+2170.
  return utf8proc_tolower(ci) != ci || utf8proc_toupper(ci) != ci;
}

bool is_case_ignorable(char32_t c) {
  switch (c) {
    case 0x0027: case 0x002E: case 0x003A: case 0x00B7: case 0x0387: case 0x055F: case 0x05F4:
    case 0x2018: case 0x2019: case 0x2024: case 0x2027: case 0xFE13: case 0xFE52: case 0xFE55:
    case 0xFF07: case 0xFF0E: case 0xFF1A:
      return true;
    default:
      break;
  }
  switch (utf8proc_category(static_cast<utf8proc_int32_t>(c))) {
    case UTF8PROC_CATEGORY_MN:
    case UTF8PROC_CATEGORY_ME:
    case UTF8PROC_CATEGORY_CF:
    case UTF8PROC_CATEGORY_LM:
    case UTF8PROC_CATEGORY_SK:
      return true;
    default:
      return false;
  }
}

// Case-ignorable characters skipped, then a cased one?
template <class It>
bool ignorable_then_cased(It first, It last) {
  for (; first != last; ++first) {
    if (is_case_ignorable(*first)) continue;
    return is_cased(*first);
  }
  return false;
}

// Runs before the word split, so that e followed by U+0301 becomes one letter instead of a letter
// and a mark that would break the word.
std::string nfc(std::string_view text) {
  if (is_ascii(text)) return std::string(text);
  utf8proc_uint8_t* out = nullptr;
  auto n = utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(text.data()),
                        static_cast<utf8proc_ssize_t>(text.size()), &out,
                        static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
  if (n < 0) return std::string(text);  // not valid UTF-8: walked leniently later
  std::string r(reinterpret_cast<char*>(out), static_cast<std::size_t>(n));
  // utf8proc_map allocates its result with malloc, so free must release it.
  std::free(out);
  return r;
}

bool is_white_space_property(char32_t c) { return is_unicode_white_space(c); }

}  // namespace

bool is_text_space(char32_t c) { return is_unicode_white_space(c) || (c >= 0x1C && c <= 0x1F); }

std::vector<char32_t> char_vector(std::string_view text) {
  std::vector<char32_t> out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) out.push_back(next_char(text, i));
  return out;
}

std::string fold_case(std::string_view text) {
  if (is_ascii(text)) {
    std::string r(text);
    for (char& ch : r)
      if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return r;
  }
  auto cs = char_vector(text);
  std::string out;
  out.reserve(text.size() + 8);
  for (std::size_t k = 0; k < cs.size(); ++k) {
    char32_t c = cs[k];
    if (c == 0x0130) {
      out += 'i';
      utf8_append(out, 0x0307);
    } else if (c == 0x03A3) {
      // The reverse iterator starts at cs[k - 1] and walks to the front. Sigma is final when a
      // cased letter stands before it and none after: the last letter of ΟΔΟΣ becomes ς, the first
      // of ΣΟΦΟΣ becomes σ.
      bool final = ignorable_then_cased(cs.rbegin() + static_cast<std::ptrdiff_t>(cs.size() - k), cs.rend()) &&
                   !ignorable_then_cased(cs.begin() + static_cast<std::ptrdiff_t>(k + 1), cs.end());
      utf8_append(out, final ? 0x03C2 : 0x03C3);
    } else {
      utf8_append(out, static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(c))));
    }
  }
  return out;
}

std::vector<std::string> collect_words(std::string_view text) {
  std::vector<std::string> words;
  std::size_t i = 0, start = 0;
  bool in_word = false;
  while (i < text.size()) {
    std::size_t at = i;
    char32_t c = next_char(text, i);
    if (is_text_space(c)) {
      if (in_word) words.emplace_back(text.substr(start, at - start));
      in_word = false;
    } else if (!in_word) {
      in_word = true;
      start = at;
    }
  }
  if (in_word) words.emplace_back(text.substr(start));
  return words;
}

std::string split_words(std::string_view text) {
  std::string folded = fold_case(nfc(text));
  std::string out;
  out.reserve(folded.size());
  bool pending_space = false;
  for (std::size_t i = 0; i < folded.size();) {
    std::size_t at = i;
    char32_t c = next_char(folded, i);
    bool keep = is_word_char(c) || in_kept_block(c);
    if (!keep || is_text_space(c)) {
      // A break is only noted here and written when the next kept character arrives, so runs
      // collapse and no blank leads or trails. "Hello,  World!" gives "hello world", and "don't"
      // gives "don t".
      pending_space = !out.empty();
      continue;
    }
    if (pending_space) out += ' ';
    pending_space = false;
    out.append(folded, at, i - at);
  }
  return out;
}

std::string normalize_word(std::string_view text) { return trim_text(split_words(text)); }

// Pieces end at White_Space, not at is_text_space, so U+001C does not split a piece; it becomes a
// blank inside the result. A piece of punctuation alone normalises to nothing and is passed over.
std::optional<std::string> next_word(WordWalker& w) {
  const auto text = w.text;
  while (w.pos < text.size()) {
    std::size_t i = w.pos;
    // Skip white space.
    while (i < text.size()) {
      std::size_t at = i;
      if (!is_white_space_property(next_char(text, i))) {
        i = at;
        break;
      }
    }
    std::size_t start = i, end = i;
    while (i < text.size()) {
      if (is_white_space_property(next_char(text, i))) break;
      end = i;
    }
    // Saved before the return so the next call resumes after this piece. With "go, now" the first
    // call yields "go" and leaves pos at 4, past the blank.
    w.pos = i;
    if (end > start) {
      std::string n = normalize_word(text.substr(start, end - start));
      if (!n.empty()) return n;
    }
  }
  return std::nullopt;
}

bool words_equal_normalised(std::string_view a, std::string_view b) {
  if (a == b) return true;
  auto A = char_vector(a), B = char_vector(b);
  std::size_t la = A.size(), lb = B.size();
  if (la < 4 || lb < 4) return false;
  std::size_t diff = la > lb ? la - lb : lb - la;
  if (diff >= 2) return false;
  std::size_t n = la < lb ? la : lb, i = 0;
  while (i < n && A[i] == B[i]) ++i;
  if (i == n) return true;
  // At equal length, everything after the first mismatch must agree: "small" and "smell" pass,
  // "form" and "from" do not.
  if (la == lb) {
    for (std::size_t k = i + 1; k < la; ++k)
      if (A[k] != B[k]) return false;
    return true;
  }
  const auto& L = la > lb ? A : B;
  const auto& S = la > lb ? B : A;
  // Steps over the extra character of the longer word and compares the rest shifted by one:
  // "colour" and "color" part at index 4, then L[5] must equal S[4].
  for (std::size_t k = i; k < S.size(); ++k)
    if (L[k + 1] != S[k]) return false;
  return true;
}

namespace {

// Distinct words of a normalised text, sorted, so two sets meet by one merge walk.
std::vector<std::string_view> word_set(std::string_view normalised) {
  // The views point into normalised, so the string behind it must outlive the set.
  std::vector<std::string_view> set;
  std::size_t start = 0;
  while (start < normalised.size()) {
    std::size_t sp = normalised.find(' ', start);
    if (sp == std::string_view::npos) sp = normalised.size();
    if (sp > start) set.push_back(normalised.substr(start, sp - start));
    start = sp + 1;
  }
  std::sort(set.begin(), set.end());
  set.erase(std::unique(set.begin(), set.end()), set.end());
  return set;
}

// Trigrams as three 21-bit scalar values in one integer; the same set as char_trigrams.
std::vector<std::uint64_t> trigram_keys(std::string_view normalised) {
  // Blanks are left out, so trigrams run across word borders: "a long" and "along" give the same
  // keys.
  std::vector<char32_t> cs;
  cs.reserve(normalised.size());
  for (char32_t c : char_vector(normalised))
    if (c != U' ') cs.push_back(c);
  std::vector<std::uint64_t> keys;
  if (cs.size() >= 3) {
    // A scalar value is at most 0x10FFFF and fits in 21 bits, so three fill bits 0 to 62 and
    // distinct trigrams get distinct keys.
    for (std::size_t k = 0; k + 3 <= cs.size(); ++k)
      keys.push_back((static_cast<std::uint64_t>(cs[k]) << 42) | (static_cast<std::uint64_t>(cs[k + 1]) << 21) |
                     cs[k + 2]);
  } else {
    // Shorter texts are one member; the top bit and the length keep them apart from trigrams.
    std::uint64_t key = (1ull << 63) | (static_cast<std::uint64_t>(cs.size()) << 60);
    for (std::size_t k = 0; k < cs.size(); ++k) key |= static_cast<std::uint64_t>(cs[k]) << (21 * k);
    keys.push_back(key);
  }
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  return keys;
}

template <class T>
std::size_t common_count(const std::vector<T>& a, const std::vector<T>& b) {
  // Both lists must be sorted and free of duplicates. The smaller of the two front items cannot
  // appear later in the other list, so it is passed over.
  std::size_t n = 0, i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (a[i] < b[j]) ++i;
    else if (b[j] < a[i]) ++j;
    else {
      ++n;
      ++i;
      ++j;
    }
  }
  return n;
}

}  // namespace

double text_similarity(std::string_view a, std::string_view b) {
  std::string na = split_words(a), nb = split_words(b);
  // Text without a word scores 0, even against itself; two empty sets would otherwise divide zero
  // by zero.
  if (na.empty() || nb.empty()) return 0.0;
  auto A = word_set(na), B = word_set(nb);
  std::size_t inter = common_count(A, B);
  // The shared part is in both sizes, so it is taken off once to get the union. "new take" and
  // "new cut" share one word of three, so w is 1/3, and one trigram of eight, so t is 0.125.
  double w = static_cast<double>(inter) / static_cast<double>(A.size() + B.size() - inter);
  auto TA = trigram_keys(na), TB = trigram_keys(nb);
  std::size_t tinter = common_count(TA, TB);
  double t = static_cast<double>(tinter) / static_cast<double>(TA.size() + TB.size() - tinter);
  double s = sequence_ratio(na, nb);
  return (0.3 * w + 0.4 * t) + 0.3 * s;
}

double text_containment(std::string_view a, std::string_view b) {
  std::string na = split_words(a), nb = split_words(b);
  auto A = word_set(na), B = word_set(nb);
  if (A.empty() || B.empty()) return 0.0;
  std::size_t lo = A.size() < B.size() ? A.size() : B.size();
  return static_cast<double>(common_count(A, B)) / static_cast<double>(lo);
}

double text_covered(std::string_view part, std::string_view whole) {
  std::string np = split_words(part), nw = split_words(whole);
  auto A = word_set(np), B = word_set(nw);
  if (A.empty() || B.empty()) return 0.0;
  // Dividing by A alone makes the argument order matter: "so we start" is covered 3/3 by "so we
  // start over now", but only 3/5 the other way round. text_containment gives 1 for both orders.
  return static_cast<double>(common_count(A, B)) / static_cast<double>(A.size());
}

std::string unicode_tables_version() { return utf8proc_unicode_version(); }

}  // namespace snipora::cut
