// Text normalisation and the word-set measures.
#include <gtest/gtest.h>

#include "cut/difflib.h"
#include "cut/text.h"

namespace snipora::cut {
namespace {

TEST(SplitWords, Normalises) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"", ""},
      {"   \t ", ""},
      {"?!... -- ''", ""},
      {"Hello World", "hello world"},
      {"don't", "don t"},
      {"well-known", "well known"},
      {"the end.", "the end"},
      {"  a   b  ", "a b"},
      {"snake_case word", "snake_case word"},
      {"x\u00B2 \u00BD", "x\u00B2 \u00BD"},                    // superscript two, one half
      {"E\u0301cole", "\u00E9cole"},                            // decomposed
      {"\u00C9cole", "\u00E9cole"},                             // composed
      {"\uFB01ne", "\uFB01ne"},                                 // ligature stays
      {"\uFF21\uFF22\uFF23", "\uFF41\uFF42\uFF43"},             // full-width capitals
      {"\u0130stanbul", "i stanbul"},                           // U+0307 is a mark: a break
      {"\u0939\u093F\u0928\u094D\u0926\u0940", "\u0939\u093F\u0928\u094D\u0926\u0940"},  // Hindi kept whole
      {"\u09AC\u09BE\u0982\u09B2\u09BE", "\u09AC \u09B2"},      // Bengali vowel signs break
      {"\u039F\u0394\u039F\u03A3", "\u03BF\u03B4\u03BF\u03C2"}, // final sigma
      {"\u03A3\u0391", "\u03C3\u03B1"},                         // sigma that begins a word
      {"a\u001Fb\u3000c", "a b c"},
      {"a\u200Bb", "a b"},                                      // zero width space is a format char
      {"emoji \U0001F600 here", "emoji here"},
      {"caf\xC3", "caf"},                                       // broken byte: a break
  };
  for (const auto& c : cases) EXPECT_EQ(split_words(c.in), c.out) << c.in;
}

TEST(FoldCase, AsciiAndUnicode) {
  EXPECT_EQ(fold_case("ABC xyz 123"), "abc xyz 123");
  EXPECT_EQ(fold_case("\u00C4RGER"), "\u00E4rger");
  EXPECT_EQ(fold_case("\u0130"), "i\u0307");
  EXPECT_EQ(fold_case("\u1E9E"), "\u00DF");                 // capital sharp s
  EXPECT_EQ(fold_case("\u00DF"), "\u00DF");                 // lower case is not case folding
  EXPECT_EQ(fold_case("\u039F\u03A3'"), "\u03BF\u03C2'");   // case-ignorable after it
  EXPECT_EQ(fold_case("\u039F\u03A3\u0391"), "\u03BF\u03C3\u03B1");
  EXPECT_EQ(fold_case("\u03A3"), "\u03C3");                 // alone: not word-final
  EXPECT_EQ(fold_case("\u00AA\u03A3"), "\u00AA\u03C2");       // feminine ordinal: cased, no mapping
  EXPECT_EQ(fold_case("\U0001F130\u03A3"), "\U0001F130\u03C2");  // squared capital A: cased too
  EXPECT_EQ(fold_case("\U0001E900"), "\U0001E922");         // Adlam
}

TEST(CollectWords, SplitsAtTheTrimSpaces) {
  using V = std::vector<std::string>;
  EXPECT_EQ(collect_words(" a\u001Fb\u3000c\u00A0d "), (V{"a", "b", "c", "d"}));
  EXPECT_EQ(collect_words("a\u200Bb"), (V{"a\u200Bb"}));
  EXPECT_EQ(collect_words("   "), V{});
  EXPECT_EQ(collect_words("\u001Cx"), (V{"x"}));
}

TEST(NextWord, WalksPieces) {
  WordWalker w{"Don't  stop!! ... a\u001Cb \u00A0end"};
  std::vector<std::string> got;
  while (auto n = next_word(w)) got.push_back(*n);
  EXPECT_EQ(got, (std::vector<std::string>{"don t", "stop", "a b", "end"}));
  WordWalker empty{""};
  EXPECT_FALSE(next_word(empty));
  EXPECT_EQ(normalize_word(" Hello, "), "hello");
}

TEST(CharVector, ScalarValues) {
  EXPECT_EQ(char_vector("a\u00E9\U0001F600"), (std::vector<char32_t>{U'a', U'\u00E9', U'\U0001F600'}));
}

TEST(WordsEqualNormalised, Table) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  } cases[] = {
      {"cat", "cat", true},         {"cat", "cut", false},        {"word", "ward", true},
      {"word", "words", true},      {"words", "word", true},      {"word", "wor", false},
      {"word", "wordss", false},    {"word", "woxd", true},       {"word", "owrd", false},
      {"house", "hosue", false},    {"house", "hous", true},      {"house", "huse", true},
      {"\u00E9t\u00E9s", "\u00E9t\u00E9", false},  // 3 characters on one side
      {"\u00E9t\u00E9s", "\u00E9t\u00E9x", true},  // characters, not bytes
      {"", "", true},               {"abcd", "abcdef", false},
  };
  for (const auto& c : cases) EXPECT_EQ(words_equal_normalised(c.a, c.b), c.equal) << c.a << " / " << c.b;
}

TEST(TextSimilarity, Measures) {
  EXPECT_EQ(text_similarity("Hello, World!", "hello world"), 1.0);
  EXPECT_EQ(text_similarity("hello", "?!"), 0.0);
  EXPECT_EQ(text_similarity("", ""), 0.0);
  // Repeated words count once in the word part: same word sets, only the other parts differ.
  double rep = text_similarity("go go go", "go");
  // words 1/1; trigrams {gog, ogo} vs {go}: 0; sequence 2*2/10.
  EXPECT_DOUBLE_EQ(rep, 0.3 * 1.0 + 0.4 * 0.0 + 0.3 * (4.0 / 10.0));
  // Exact arithmetic order: (0.3w + 0.4t) + 0.3s.
  double w = 1.0 / 3.0;  // {a, b} vs {a, c}
  double ab_ac = text_similarity("aaa bbb", "aaa ccc");
  // trigrams: aaa,aab,abb,bbb vs aaa,aac,acc,ccc -> 1/7; sequence "aaa bbb" vs "aaa ccc": 4 of 7 each.
  EXPECT_EQ(ab_ac, (0.3 * w + 0.4 * (1.0 / 7.0)) + 0.3 * (8.0 / 14.0));
}

TEST(TextContainment, Measures) {
  EXPECT_EQ(text_containment("we ship", "so we ship on friday"), 1.0);
  EXPECT_EQ(text_containment("so we ship on friday", "we ship"), 1.0);
  EXPECT_EQ(text_containment("", "we ship"), 0.0);
  EXPECT_EQ(text_containment("a b c d", "a b x"), 2.0 / 3.0);
}

TEST(UnicodeTables, VersionIsKnown) { EXPECT_EQ(unicode_tables_version(), "15.0.0"); }

}  // namespace
}  // namespace snipora::cut

namespace snipora::cut {
namespace {

// The fast set walk inside text_similarity must give exactly the documented formula.
TEST(TextSimilarity, AgreesWithTheSetDefinition) {
  const char* texts[] = {"so I think we should ship it", "I think we ship it on Friday", "ab", "a b", "x",
                         "Über café", "uber cafe", "the the the", "we ship on friday then", "¿qué?", "ok ok",
                         "\u0939\u093F\u0928\u094D\u0926\u0940 text", "go"};
  for (const char* a : texts)
    for (const char* b : texts) {
      std::string na = split_words(a), nb = split_words(b);
      double expected = 0.0;
      if (!na.empty() && !nb.empty()) {
        auto words = [](const std::string& n) {
          TextSet s;
          for (auto& w : collect_words(n)) s.insert(w);
          return s;
        };
        auto A = words(na), B = words(nb);
        double ci = static_cast<double>(count_common(A, B));
        double w = ci / (static_cast<double>(A.size() + B.size()) - ci);
        auto TA = char_trigrams(na), TB = char_trigrams(nb);
        double ti = static_cast<double>(count_common(TA, TB));
        double t = ti / (static_cast<double>(TA.size() + TB.size()) - ti);
        expected = (0.3 * w + 0.4 * t) + 0.3 * sequence_ratio(na, nb);
      }
      EXPECT_EQ(text_similarity(a, b), expected) << a << " / " << b;
    }
}

}  // namespace
}  // namespace snipora::cut
