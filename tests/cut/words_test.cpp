// Timed words, their JSON form, speech replies and the shared number rules.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "cut/words.h"

namespace snipora::cut {
namespace {

// The ties are values that a double holds exactly: 0.0625 is halfway between 0.062 and 0.063 and
// goes to the even digit 2, while 0.375 goes up to 0.38. A very large value must come back
// unchanged.
TEST(RoundDecimals, FixedPointTiesToEven) {
  struct Case {
    double x;
    int n;
    double expected;
  } cases[] = {{1.23456, 3, 1.235}, {0.0625, 3, 0.062}, {0.125, 2, 0.12}, {0.375, 2, 0.38},
               {2.5, 0, 2.0},       {-0.0625, 3, -0.062}, {1e300, 2, 1e300}, {0.1 + 0.2, 1, 0.3}};
  for (const auto& c : cases) EXPECT_EQ(round_decimals(c.x, c.n), c.expected) << c.x << " " << c.n;
  // NaN equals nothing, not even itself, so it cannot stand in the table above.
  EXPECT_TRUE(std::isnan(round_decimals(std::nan(""), 2)));
  EXPECT_EQ(round_decimals(INFINITY, 2), INFINITY);
}

TEST(CompensatedSum, Neumaier) {
  EXPECT_EQ(compensated_sum({}), 0.0);
  // Plain addition loses the 1.0, because 1e16 + 1 rounds back to 1e16, and ends at 0. The lost
  // part is kept aside and added at the end.
  EXPECT_EQ(compensated_sum({1e16, 1.0, -1e16}), 1.0);
  // Adding these from left to right in doubles gives 0.6000000000000001.
  EXPECT_EQ(compensated_sum({0.1, 0.2, 0.3}), 0.6);
  EXPECT_EQ(compensated_sum({2.5}), 2.5);
  // A compensation that is not finite is left out.
  EXPECT_EQ(compensated_sum({1e308, 1e308}), INFINITY);
}

TEST(WordsJson, WritesSortedKeysAndNulls) {
  // JSON has no infinity, so such a time is written as null, as are a missing probability and
  // segment. The reader refuses a null start, so a list like this one cannot be read back.
  std::vector<TranscriptWord> words = {{" hi", 1.0, 2.5, 0.9, 3},
                                       {" there", INFINITY, 3.0, std::nullopt, std::nullopt}};
  auto j = write_words_json(words);
  EXPECT_EQ(j.dump(), R"([{"e":2.5,"p":0.9,"s":1.0,"seg":3,"w":" hi"},{"e":3.0,"p":null,"s":null,"seg":null,"w":" there"}])");
}

TEST(WordsJson, ReadsObjectsAndLists) {
  auto a = read_transcript_words(json::parse(R"([{"w":"hi","s":1,"e":2}])"));
  ASSERT_TRUE(a.ok());
  ASSERT_EQ(a->size(), 1u);
  EXPECT_EQ((*a)[0].w, "hi");
  EXPECT_EQ((*a)[0].s, 1.0);
  EXPECT_EQ((*a)[0].e, 2.0);
  // A missing probability is read as 0.0, while a missing segment stays empty.
  EXPECT_EQ((*a)[0].p, 0.0);
  EXPECT_FALSE((*a)[0].seg);

  // The list form goes by position: word, start, end, then optionally probability and segment. A
  // null segment means none.
  auto b = read_transcript_words(json::parse(R"([["hi",1,2],["x",1.5,2.5,0.5,7],["y",3,4,0.2,null]])"));
  ASSERT_TRUE(b.ok());
  ASSERT_EQ(b->size(), 3u);
  EXPECT_EQ((*b)[0].p, 0.0);
  EXPECT_EQ((*b)[1].p, 0.5);
  EXPECT_EQ((*b)[1].seg, 7);
  EXPECT_FALSE((*b)[2].seg);

  // Negative segments are kept, and unknown keys are ignored.
  auto c = read_transcript_words(json::parse(R"([{"w":"a","s":0,"e":1,"seg":-2,"other":true}])"));
  ASSERT_TRUE(c.ok());
  EXPECT_EQ((*c)[0].seg, -2);

  // Round trip.
  auto d = read_transcript_words(write_words_json(*b));
  ASSERT_TRUE(d.ok());
  EXPECT_EQ(write_words_json(*d), write_words_json(*b));
}

TEST(WordsJson, BadInputFailsWholly) {
  // One bad element fails the whole list, even after a good one, so a caller never gets part of a
  // transcript. The large segment is 2^63, one more than a signed 64-bit integer can hold.
  const char* bad[] = {
      R"([{"w":"hi","s":1}])",                      // missing e
      R"({"w":"hi"})",                              // not a list
      R"([{"w":"hi","s":1,"e":2,"seg":2.5}])",      // fraction
      R"([{"w":"hi","s":1,"e":2,"seg":"3"}])",      // wrong type
      R"([{"w":"hi","s":1,"e":2,"seg":9223372036854775808}])",  // above i64
      R"([{"w":1,"s":1,"e":2}])",                   // w not text
      R"([{"w":"a","s":null,"e":2}])",              // null number
      R"([["hi",1]])",                              // short list
      R"([["hi",1,2,0.5,1,9]])",                    // long list
      R"([{"w":"ok","s":1,"e":2}, 5])",             // a later bad element
      "null",
  };
  // A value built in code may hold infinity; it is no word either.
  EXPECT_FALSE(read_transcript_words(json::array({json{{"w", "a"}, {"s", INFINITY}, {"e", 2}}})).ok());
  for (const char* text : bad) {
    auto r = read_transcript_words(json::parse(text));
    EXPECT_FALSE(r.ok()) << text;
    // EXPECT_FALSE lets the test go on, so this check keeps error() from being called on a result
    // that succeeded.
    if (!r.ok()) {
      EXPECT_FALSE(r.error().empty());
    }
  }
}

// Needs at least one span, in time order, since front() and back() of an empty vector are
// undefined. The piece covers the gaps between its spans too.
SpeechChunk piece(std::vector<std::pair<double, double>> spans) {
  SpeechChunk c;
  c.spans = spans;
  c.start = spans.front().first;
  c.end = spans.back().second;
  return c;
}

TEST(SpeechReply, MissingReplyBecomesNotReadMarkers) {
  std::vector<SpeechChunk> pieces = {piece({{0.0, 0.8}}), piece({{1.0, 2.5}, {3.0, 3.0}})};
  std::vector<std::optional<json>> replies = {json{{"text", "hello"}}, std::nullopt};
  // Piece 1 is listed as failed with its reason. Its unread entry runs to the end of the piece at
  // 3.0 but counts 1.5 seconds, the sum of its spans, and its marker word ends at 2.5. The billed
  // time is 0.8 + 1.5 = 2.3, so a failed piece is included.
  auto r = read_speech_reply(pieces, replies, {1}, {{1, "busy"}}, 4.0, "m", "en");
  ASSERT_TRUE(r.ok()) << r.error();
  const json& t = *r;
  EXPECT_EQ(t["unread"].dump(), R"([{"end":3.0,"seconds":1.5,"start":1.0,"why":"busy"}])");
  ASSERT_EQ(t["words"].size(), 2u);
  EXPECT_EQ(t["words"][1].dump(), R"({"e":2.5,"p":0.0,"s":1.0,"seg":1,"w":" [not-read]"})");
  EXPECT_EQ(t["timings"], "even");
  EXPECT_EQ(t["billed_seconds"], 2.3);
  EXPECT_EQ(t["chunking"], "tight-0.5");
  EXPECT_EQ(t["provider"], "openai");
  EXPECT_EQ(t["model"], "m");
  EXPECT_EQ(t["language"], "en");
  EXPECT_EQ(t["duration"], 4.0);
  // Keys in ascending order.
  std::string keys;
  for (auto it = t.begin(); it != t.end(); ++it) keys += it.key() + ",";
  EXPECT_EQ(keys, "billed_seconds,chunking,duration,language,model,provider,timings,unread,words,");
}

TEST(SpeechReply, EveryPieceFailedIsNotAnError) {
  std::vector<SpeechChunk> pieces = {piece({{0.0, 1.0}}), piece({{2.0, 3.0}})};
  // No reasons are given, so "why" is empty, and a duration that is not finite becomes null. The
  // two markers count as words, which is why this does not end in the no-text message.
  auto r = read_speech_reply(pieces, {std::nullopt, std::nullopt}, {0, 1}, {}, NAN, "m", "en");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ((*r)["words"].size(), 2u);
  EXPECT_EQ((*r)["timings"], "even");
  EXPECT_TRUE((*r)["duration"].is_null());
  EXPECT_EQ((*r)["unread"][0]["why"], "");
}

TEST(SpeechReply, NoWordsIsTheNoTextMessage) {
  const std::string msg = "OpenAI returned no text. Check the clip actually has speech.";
  // No pieces, blank text and a reply that is not an object all end in the same message. Unlike a
  // failed piece, a reply without usable text leaves no marker.
  auto none = read_speech_reply({}, {}, {}, {}, 1, "m", "en");
  ASSERT_FALSE(none.ok());
  EXPECT_EQ(none.error(), msg);
  auto blank = read_speech_reply({piece({{0, 1}})}, {json{{"text", "  "}}}, {}, {}, 1, "m", "en");
  ASSERT_FALSE(blank.ok());
  EXPECT_EQ(blank.error(), msg);
  auto odd = read_speech_reply({piece({{0, 1}})}, {json::array({1, 2})}, {}, {}, 1, "m", "en");
  ASSERT_FALSE(odd.ok());
  EXPECT_EQ(odd.error(), msg);
}

TEST(SpeechReply, MeasuredWordsShiftByPieceStart) {
  json reply = json::parse(R"({"words":[{"word":"  hello ","start":0.1,"end":0.5},{"start":0.6},7],
                               "logprobs":[{"logprob":-0.1},{"logprob":-0.3},{"x":1}]})");
  auto r = read_speech_reply({piece({{10.0, 12.0}})}, {reply}, {}, {}, 20, "m", "en");
  ASSERT_TRUE(r.ok());
  const json& w = (*r)["words"];
  // The entry without a word and the bare 7 still become words. Missing text turns into a single
  // space and a missing time counts as 0, which the shift makes 10.0.
  ASSERT_EQ(w.size(), 3u);
  EXPECT_EQ(w[0]["w"], " hello");
  EXPECT_EQ(w[0]["s"], 10.1);
  EXPECT_EQ(w[0]["e"], 10.5);
  // The mean is taken over the probabilities, not the logarithms: (exp(-0.1) + exp(-0.3)) / 2 =
  // 0.8228, where exp of the mean would give 0.8187. The entry without a logprob is skipped.
  EXPECT_EQ(w[0]["p"], 0.8228);
  EXPECT_EQ(w[1]["w"], " ");
  EXPECT_EQ(w[1]["s"], 10.6);
  EXPECT_EQ(w[1]["e"], 10.0);
  EXPECT_EQ(w[2]["s"], 10.0);
  EXPECT_EQ((*r)["timings"], "measured");
}

TEST(SpeechReply, LogprobsWithoutNumbersGiveDefaultConfidence) {
  json reply = json::parse(R"({"text":"one","logprobs":[{"logprob":"x"},3]})");
  auto r = read_speech_reply({piece({{0, 1}})}, {reply}, {}, {}, 1, "m", "en");
  ASSERT_TRUE(r.ok());
  // A piece that was heard but has no usable logprob gets 0.9, while the marker of an unread piece
  // gets 0.0.
  EXPECT_EQ((*r)["words"][0]["p"], 0.9);
}

TEST(SpeechReply, EvenTimingPlacement) {
  // One word over [10, 12]: starts at 10, ends at 10 + 0.92 x 2.
  auto one = read_speech_reply({piece({{10.0, 12.0}})}, {json{{"text", "hello"}, {"words", json::array()}}}, {}, {},
                               20, "m", "en");
  ASSERT_TRUE(one.ok());
  // The empty "words" list falls back to spreading the text. The first word has no leading space;
  // later ones do.
  EXPECT_EQ((*one)["words"][0]["w"], "hello");
  EXPECT_EQ((*one)["words"][0]["s"], 10.0);
  EXPECT_EQ((*one)["words"][0]["e"], 11.84);
  EXPECT_EQ((*one)["timings"], "even");

  // Two ranges [0,1] and [5,6]: weights 9 ("abcdefgh") and 11 ("abcdefghij"), total 2.
  // Second word: pos = 2*9/20 = 0.9, len = 1.1, end position 0.9 + 1.012 lies in range 2,
  // so the word ends at the end of its first range.
  auto two = read_speech_reply({piece({{0.0, 1.0}, {5.0, 6.0}})}, {json{{"text", "abcdefgh abcdefghij"}}}, {}, {},
                               6, "m", "en");
  ASSERT_TRUE(two.ok());
  const json& w = (*two)["words"];
  ASSERT_EQ(w.size(), 2u);
  EXPECT_EQ(w[1]["w"], " abcdefghij");
  EXPECT_EQ(w[1]["s"], 0.9);
  EXPECT_EQ(w[1]["e"], 1.0);
  EXPECT_EQ(w[0]["s"], 0.0);
  // The first word's share is 2 x 9 / 20 = 0.9 s, and it fills 0.92 of that.
  EXPECT_EQ(w[0]["e"], 0.828);

  // A word whose share is tiny gets the 0.02 s floor.
  std::string text = "a";
  // Each of the 301 words has a share of 1/301 s, about 0.003 s.
  for (int k = 0; k < 300; ++k) text += " b";
  auto many = read_speech_reply({piece({{0.0, 1.0}})}, {json{{"text", text}}}, {}, {}, 1, "m", "en");
  ASSERT_TRUE(many.ok());
  const json& first = (*many)["words"][0];
  EXPECT_EQ(first["s"], 0.0);
  EXPECT_EQ(first["e"], 0.02);
}

TEST(SpeechReply, EmptyRangesAreIgnoredForSpreading) {
  // Filled in by hand because piece() would set the end to 3.0. With no span of any length, the
  // word is spread over start to end, 3.0 + 0.92 x 1, while the billed time still sums the spans
  // and stays 0.
  SpeechChunk c;
  c.spans = {{3.0, 3.0}};
  c.start = 3.0;
  c.end = 4.0;
  auto r = read_speech_reply({c}, {json{{"text", "x"}}}, {}, {}, 5, "m", "en");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ((*r)["words"][0]["s"], 3.0);
  EXPECT_EQ((*r)["words"][0]["e"], 3.92);
  EXPECT_EQ((*r)["billed_seconds"], 0.0);
}

}  // namespace
}  // namespace snipora::cut
