// The sequence matcher against Python's difflib, and its edge cases.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "common/utf8.h"
#include "cut/difflib.h"
#include "cut/text.h"
#include "shell/call.h"

namespace snipora::cut {
namespace {

// Tests the matcher in two ways: short texts with results worked out by hand, and 3000 random
// pairs whose matched length and ratio must equal those of Python's difflib. Both go through
// build_match_index, matching_blocks and sequence_ratio, and the trigram helpers are checked on
// their own. The comparison needs python3 on the path and a writable temporary folder.
std::string repeat(const std::string& s, int n) {
  std::string r;
  for (int k = 0; k < n; ++k) r += s;
  return r;
}

// The ratio is twice the matched characters over the sum of both lengths. "abcd" and "bcde" share
// "bcd", so it is 2 x 3 / 8 = 0.75. Two empty texts would divide by zero and count as equal, 1.0.
TEST(SequenceRatio, EdgeCases) {
  EXPECT_EQ(sequence_ratio("", ""), 1.0);
  EXPECT_EQ(sequence_ratio("", "abc"), 0.0);
  EXPECT_EQ(sequence_ratio("abc", ""), 0.0);
  EXPECT_EQ(sequence_ratio("abcd", "bcde"), 0.75);
  std::string long_text = repeat("the quick brown fox ", 9);  // 180 characters
  EXPECT_EQ(sequence_ratio(long_text, long_text), 1.0);
  // x is popular in the 200-character text: only the forward extension finds it.
  EXPECT_EQ(sequence_ratio("x", std::string(200, 'x')), 2.0 / 201.0);
  // Both characters popular, first characters differ: no block at all.
  EXPECT_EQ(sequence_ratio(repeat("ab", 150), repeat("ba", 150)), 0.0);
  // Characters, not bytes.
  EXPECT_EQ(sequence_ratio("héllo", "hello"), 0.8);
}

TEST(MatchIndex, PopularCharactersOfALongSecondText) {
  // 250 characters: limit 250/100 + 1 = 3; 'q' four times is popular, 'r' three times is not.
  std::u32string b(250, U'.');
  for (int k = 0; k < 4; ++k) b[10 + k * 50] = U'q';
  for (int k = 0; k < 3; ++k) b[30 + k * 50] = U'r';
  // Every other character: '.' occurs far more than 3 times.
  auto ix = build_match_index({U'q', U'r'}, std::vector<char32_t>(b.begin(), b.end()));
  // A popular character has no entry at all, not an empty list, so lookups must cope with a
  // missing key.
  EXPECT_EQ(ix.positions.count(U'q'), 0u);
  ASSERT_EQ(ix.positions.count(U'r'), 1u);
  EXPECT_EQ(ix.positions.at(U'r'), (std::vector<std::size_t>{30, 80, 130}));
  EXPECT_EQ(ix.positions.count(U'.'), 0u);
  // Below 200 characters nothing is popular.
  auto small = build_match_index({U'a'}, std::vector<char32_t>(150, U'a'));
  EXPECT_EQ(small.positions.at(U'a').size(), 150u);
}

// "ab" matches at 0 and "cd" at 3 in both texts. The last block has size 0 and sits at the two
// lengths, 5 and 5, so adding up the sizes is not disturbed by it.
TEST(MatchingBlocks, EndWithTheClosingBlockAndMerge) {
  auto ix = build_match_index({U'a', U'b', U'x', U'c', U'd'}, {U'a', U'b', U'y', U'c', U'd'});
  auto blocks = matching_blocks(ix);
  ASSERT_EQ(blocks.size(), 3u);
  EXPECT_EQ(blocks[0].i, 0u);
  EXPECT_EQ(blocks[0].size, 2u);
  EXPECT_EQ(blocks[1].i, 3u);
  EXPECT_EQ(blocks[1].j, 3u);
  EXPECT_EQ(blocks[2].i, 5u);
  EXPECT_EQ(blocks[2].j, 5u);
  EXPECT_EQ(blocks[2].size, 0u);
}

// A text under three characters is its own single entry, so even "" gives a set of one. Spaces are
// dropped before cutting but tabs stay, and "één" is one trigram although it has five bytes.
TEST(Trigrams, SetsAndCounts) {
  EXPECT_EQ(char_trigrams("ab"), (TextSet{"ab"}));
  EXPECT_EQ(char_trigrams(""), (TextSet{""}));
  EXPECT_EQ(char_trigrams("a b c"), (TextSet{"abc"}));
  EXPECT_EQ(char_trigrams("abab"), (TextSet{"aba", "bab"}));
  EXPECT_EQ(char_trigrams("a\tbc"), (TextSet{"a\tb", "\tbc"}));
  EXPECT_EQ(char_trigrams("één"), (TextSet{"één"}));
  TextSet a{"abc", "bcd"}, b{"xyz"};
  EXPECT_EQ(count_common(a, b), 0u);
  EXPECT_EQ(count_common(a, a), 2u);
  EXPECT_EQ(count_common(a, {}), 0u);
}

// Random pairs compared with python3's difflib.SequenceMatcher (autojunk on).
TEST(SequenceRatio, AgreesWithPythonDifflib) {
  // The fixed seed gives the same pairs on each run. Adding or moving a draw changes the pairs
  // that follow.
  std::mt19937 rng(12345);
  const std::vector<std::u32string> alphabets = {U"ab", U"abc", U"abcd ", U"aeiou xyz", U"éa b",
                                                 U"abcdefghijklmnopqrstuvwxyz ", U"\u0915\u093e\u0930\U0001F600"};
  std::vector<std::pair<std::string, std::string>> pairs;
  for (int n = 0; n < 3000; ++n) {
    const auto& alpha = alphabets[rng() % alphabets.size()];
    auto make = [&](std::size_t len) {
      std::u32string s;
      for (std::size_t k = 0; k < len; ++k) s += alpha[rng() % alpha.size()];
      return s;
    };
    auto utf8 = [](const std::u32string& s) {
      std::string out;
      for (char32_t c : s) utf8_append(out, c);
      return out;
    };
    // Lengths across the 200-character edge of the popular rule.
    std::size_t la = rng() % 4 == 0 ? 180 + rng() % 60 : rng() % 60;
    // The popular rule looks at the length of the second text, so about a third of these run from
    // 190 to 309 characters.
    std::size_t lb = rng() % 3 == 0 ? 190 + rng() % 120 : rng() % 80;
    std::u32string a = make(la), b = make(lb);
    // Some pairs share long stretches.
    if (rng() % 3 == 0 && !a.empty()) b = a.substr(0, a.size() / 2) + b + a;
    pairs.emplace_back(utf8(a), utf8(b));
  }
  // The process id keeps test runs at the same time out of each other's files.
  auto dir = std::filesystem::temp_directory_path() / ("cut-difflib-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  {
    // The inner block closes the file, so its content is written out before Python opens it.
    std::ofstream in(dir / "pairs.jsonl");
    for (const auto& [a, b] : pairs) in << json::array({a, b}).dump() << "\n";
  }
  // repr prints a ratio with enough digits to read back the same double, which is what allows the
  // exact comparison below.
  std::ofstream(dir / "check.py") << "import difflib, json, sys\n"
                                     "for line in open(sys.argv[1], encoding='utf-8'):\n"
                                     "    a, b = json.loads(line)\n"
                                     "    m = difflib.SequenceMatcher(None, a, b)\n"
                                     "    print(sum(x.size for x in m.get_matching_blocks()), repr(m.ratio()))\n";
  std::string cmd = "python3 " + (dir / "check.py").string() + " " + (dir / "pairs.jsonl").string();
  FILE* p = ::popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  // Fails when python3 is missing or the script stops with an error. The folder is removed only
  // after this, so its files remain in that case.
  ASSERT_EQ(::pclose(p), 0);
  std::filesystem::remove_all(dir);

  std::istringstream lines(out);
  std::size_t checked = 0, mismatches = 0;
  for (const auto& [a, b] : pairs) {
    std::size_t matched = 0;
    std::string ratio_text;
    // Python prints one line per pair in input order, and too few lines end the test here.
    ASSERT_TRUE(lines >> matched >> ratio_text);
    auto ix = build_match_index(char_vector(a), char_vector(b));
    std::size_t ours = 0;
    for (const auto& m : matching_blocks(ix)) ours += m.size;
    double ratio = sequence_ratio(a, b);
    double theirs = std::stod(ratio_text);
    if (ours != matched || ratio != theirs) {
      // Prints the first four mismatches only; the others are just counted.
      if (++mismatches < 5) ADD_FAILURE() << json::array({a, b}).dump() << " ours " << ours << " python " << matched;
    }
    ++checked;
  }
  EXPECT_EQ(checked, pairs.size());
  EXPECT_EQ(mismatches, 0u);
}

}  // namespace
}  // namespace snipora::cut
