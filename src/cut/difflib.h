#pragma once
// Longest-matching-block ratio of two character sequences (Ratcliff-Obershelp), with the
// rule that ignores very frequent characters of a long second sequence.
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace snipora::cut {

struct MatchIndex {
  std::vector<char32_t> a;
  std::vector<char32_t> b;
  // Character -> ascending positions in b, popular characters of b left out.
  std::unordered_map<char32_t, std::vector<std::size_t>> positions;
};

struct MatchBlock {
  std::size_t i = 0, j = 0, size = 0;
};

MatchIndex build_match_index(std::vector<char32_t> a, std::vector<char32_t> b);
// The merged matching blocks, closed by (la, lb, 0).
std::vector<MatchBlock> matching_blocks(const MatchIndex& index);
// 2 x matched / (la + lb); 1.0 when both are empty.
double find_matching_blocks(const MatchIndex& index);
double sequence_ratio(std::string_view first, std::string_view second);

using TextSet = std::unordered_set<std::string>;
// Three-character runs of the text with its U+0020 spaces left out.
TextSet char_trigrams(std::string_view text);
std::size_t count_common(const TextSet& first, const TextSet& second);

}  // namespace snipora::cut
