/*
 * Tests how takes are chosen with a language model and how suspected repeats are checked in pairs.
 * The model is replaced by lambdas that return fixed text, so the cases pin down the prompt
 * wording, the tolerant reading of replies and the handling of failed requests. Long recordings
 * add overlapping batches, whose separate answers must merge into one.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "cut/pair_check.h"
#include "cut/take_choice.h"

namespace snipora::cut {
namespace {

std::vector<UtteranceView> numbered(std::size_t n, std::uint64_t first = 0) {
  std::vector<UtteranceView> out;
  for (std::size_t k = 0; k < n; ++k) {
    double s = 2.0 * k;
    out.push_back({first + k, s, s + 1.5, 1.5, "line " + std::to_string(first + k) + "."});
  }
  return out;
}

ModelAsk replying(std::string reply) {
  return [reply](const std::string&, const std::string&) -> Result<std::string> { return reply; };
}

std::set<std::uint64_t> indices(std::initializer_list<std::uint64_t> v) { return std::set<std::uint64_t>(v); }

TEST(TakeChoice, FinishMarks) {
  struct Case {
    const char* text;
    const char* mark;
  } cases[] = {{"so that's it...", "end"}, {"really?", "end"},     {"and then,", "RUNS ON"},
               {"and then ", "RUNS ON"},   {"done.   ", "end"},    {"\xE0\xA4\xB9\xE0\xA5\xA4", "end"},
               {"", "RUNS ON"},            {"wait\xE2\x80\xA6", "end"}, {"\xE5\xA5\xBD\xE3\x80\x82", "end"}};
  // Trailing spaces do not count: "done.   " is finished, while "and then " is not. Empty text
  // runs on.
  for (const auto& c : cases) EXPECT_EQ(finish_mark(c.text), c.mark) << c.text;
}

TEST(TakeChoice, UserTextShowsPausesMarksAndPairs) {
  // The second utterance starts at 2.2, before the first ends at 2.5. The pause of -0.3 is
  // expected as 0.00, and the length 1.84 as 1.8.
  std::vector<UtteranceView> u = {{4, 1.0, 2.5, 1.5, "Hello there,"}, {5, 2.2, 4.0, 1.84, "Hello there."}};
  // One pair more than the prompt takes, to test the limit.
  std::vector<CandidatePair> pairs(401);
  for (auto& p : pairs) p = CandidatePair{"both", 4, 5, 0.876, 0.5, 0.35, 0.8, 0.876, false};
  std::string text = take_choice_user_text(u, "en", pairs);
  EXPECT_EQ(text.substr(0, text.find("\n\nCandidate")),
            "Language: en\nUtterances (index | pause before it | start-end | whether it finishes | text):\n"
            "4 | pause - | 1.00-2.50 (1.5s) | RUNS ON | Hello there,\n"
            "5 | pause 0.00 | 2.20-4.00 (1.8s) | end | Hello there.");
  EXPECT_NE(text.find("\n\nCandidate pairs flagged by the detectors (sound= audio match, words= text match, both "
                      "0-1):\n4+5 sound=0.88 words=0.50 gap=0s"),
            std::string::npos);
  std::size_t lines = std::count(text.begin(), text.end(), '\n');
  // Six line breaks come before the first pair: two in the heading, one after utterance 4, two
  // after utterance 5 and one after the pair heading. The 400 pair lines have 399 breaks between
  // them and none at the end.
  EXPECT_EQ(lines, 6u + 399u);  // only the first 400 pairs
  // Without pairs the whole section is left out, heading included.
  EXPECT_EQ(take_choice_user_text(u, "en", {}).find("Candidate"), std::string::npos);
}

TEST(TakeChoice, ReadingTheReply) {
  auto shown = indices({1, 2, 3, 4, 5, 7, 11, 12});
  auto a = read_take_choice(json::parse(R"({
    "groups": [{"takes": [4, 99], "keep": 4}, {"takes": [3, 5], "keep": 7, "label": "x"},
               {"takes": [true, 2], "keep": 2}, {"takes": [5, 12], "keep": 12}],
    "drop": [5, 11, {"i": 12, "superseded_by": 12, "reason": "r"}, {"i": 7, "superseded_by": 11}, {"i": "4"}],
    "gloss": {" 7": "seven", "7a": "no", "0x7": "no", "+": "no", "3": 5}})"),
                            shown);
  // 99 was never shown, so the first group is left with take 4 alone and is discarded, as a group
  // needs two.
  ASSERT_EQ(a.groups.size(), 2u);
  EXPECT_EQ(a.groups[0].takes, (std::vector<std::uint64_t>{3, 5}));
  EXPECT_EQ(a.groups[0].keep, 5u);  // 7 is not a take: the last accepted take
  EXPECT_EQ(a.groups[1].takes, (std::vector<std::uint64_t>{1, 2}));  // true reads as 1
  // 5 is a take already, so only 12 is left of the fourth group: discarded.
  ASSERT_EQ(a.drop.size(), 3u);
  // The 5 in the drop list is ignored because it is a take in a kept group, and "4" because it is
  // text and not a number.
  EXPECT_EQ(a.drop[0].i, 11u);
  EXPECT_EQ(a.drop[0].reason, "");
  EXPECT_EQ(a.drop[1].i, 12u);
  // An utterance cannot be superseded by itself, so the link is cleared but the drop stands.
  EXPECT_FALSE(a.drop[1].superseded_by.has_value());
  EXPECT_EQ(a.drop[2].i, 7u);
  EXPECT_FALSE(a.drop[2].superseded_by.has_value());  // 11 is dropped too
  // A key must be a whole decimal number, leading space allowed: "7a", "0x7" and "+" are refused.
  // The number 5 given as a value becomes the text "5".
  ASSERT_EQ(a.gloss.size(), 2u);
  // Keys come in the reader's (sorted) order: " 7" before "3".
  EXPECT_EQ(a.gloss[0], (std::pair<std::uint64_t, std::string>{7, "seven"}));
  EXPECT_EQ(a.gloss[1], (std::pair<std::uint64_t, std::string>{3, "5"}));
  // Valid JSON of the wrong shape gives an empty answer, not an error.
  EXPECT_TRUE(read_take_choice(json::array(), shown).groups.empty());
  auto twice = read_take_choice(json::parse(R"({"groups":[{"takes":[3,3,5],"keep":3},{"takes":[7,7]}],
                                               "drop":[{"i":1,"superseded_by":2}]})"), shown);
  ASSERT_EQ(twice.groups.size(), 1u);  // [7, 7] is one take only
  EXPECT_EQ(twice.groups[0].takes, (std::vector<std::uint64_t>{3, 5}));
  // Here the link stays, since 2 was shown and is not dropped itself.
  EXPECT_EQ(twice.drop[0].superseded_by, 2u);
  std::string long_label(100, 'x');
  auto b = read_take_choice(json{{"groups", {{{"takes", {1, 2}}, {"label", long_label}}}}}, shown);
  EXPECT_EQ(b.groups[0].label.size(), 80u);
}

TEST(TakeChoice, SingleRequestErrors) {
  auto u = numbered(3);
  auto bad = review_pass(replying("```json\nnot json\n```"), u, "en", {});
  ASSERT_FALSE(bad.ok());
  // Only the start is compared, because the rest depends on the JSON parser.
  EXPECT_EQ(bad.error().rfind("model reply was not JSON: ", 0), 0u);
  auto refused = review_pass([](const std::string&, const std::string&) -> Result<std::string> { return fail("no AI key"); },
                             u, "en", {});
  EXPECT_EQ(refused.error(), "no AI key");
  auto fenced = review_pass(replying("```json\n{\"groups\":[{\"takes\":[0,1]}]}\n```"), u, "en", {});
  ASSERT_TRUE(fenced.ok());
  EXPECT_EQ(fenced->groups.size(), 1u);
}

TEST(TakeChoice, BatchesOfLongRecordings) {
  // Neighbouring batches share 25 utterances, so each starts 65 after the one before: 0, 65, 130
  // and 195 for a recording of 250.
  EXPECT_EQ(take_batches(116, 90), (std::vector<std::pair<std::size_t, std::size_t>>{{0, 90}, {65, 116}}));
  EXPECT_EQ(take_batches(250, 90).back(), (std::pair<std::size_t, std::size_t>{195, 250}));
  std::atomic<int> calls{0};
  auto counting = [&](const std::string&, const std::string& user) -> Result<std::string> {
    ++calls;
    EXPECT_NE(user.find(" | pause - | "), std::string::npos);  // every batch starts with "-"
    return std::string("{}");
  };
  // Up to 115 utterances, the batch size plus the overlap, still go out as one request; 116 makes
  // two.
  EXPECT_TRUE(ai_pick_takes(counting, numbered(115), "en", {}, 90).ok());
  EXPECT_EQ(calls.load(), 1);
  calls = 0;
  EXPECT_TRUE(ai_pick_takes(counting, numbered(116), "en", {}, 90).ok());
  EXPECT_EQ(calls.load(), 2);
  auto none = ai_pick_takes([](const std::string&, const std::string&) -> Result<std::string> { return fail("busy"); },
                            numbered(200), "en", {}, 90);
  ASSERT_FALSE(none.ok());
  // When every batch fails, the result has a message of its own and not the "busy" of the single
  // requests.
  EXPECT_EQ(none.error(), "no answer from the model");
}

TEST(TakeChoice, PairsOfABatchAndMerging) {
  auto u = numbered(116);
  // The batches cover 0 to 89 and 65 to 115. Both ends of 10+20 are in the first, but 60 is only
  // in the first and 100 only in the second.
  std::vector<CandidatePair> pairs = {{"words", 10, 20, 0, 0.5, 1, 1, 0.5, false},
                                      {"words", 60, 100, 0, 0.5, 1, 1, 0.5, false}};
  // Batches may be asked in parallel, so the recorded prompts are guarded.
  std::mutex lock;
  std::vector<std::string> users;
  auto ask = [&](const std::string&, const std::string& user) -> Result<std::string> {
    std::lock_guard<std::mutex> g(lock);
    users.push_back(user);
    // Utterance 0 is only in the first batch, so this tells the two apart in whichever order they
    // are asked.
    if (user.find("\n0 | pause - ") != std::string::npos)
      return std::string(R"({"groups":[{"takes":[60,72],"keep":72,"label":"first"}],"drop":[{"i":70},{"i":5}],
                            "gloss":{"70":"from 0"}})");
    return std::string(R"({"groups":[{"takes":[72,80],"keep":80,"label":"second"}],"drop":[{"i":100}],
                          "gloss":{"70":"from 1"}})");
  };
  auto merged = ai_pick_takes(ask, u, "en", pairs, 90);
  ASSERT_TRUE(merged.ok());
  for (const auto& text : users) EXPECT_EQ(text.find("60+100"), std::string::npos);  // one end outside each batch
  ASSERT_EQ(merged->groups.size(), 1u);
  // The groups {60, 72} and {72, 80} share 72 and so become one.
  EXPECT_EQ(merged->groups[0].takes, (std::vector<std::uint64_t>{60, 72, 80}));
  EXPECT_EQ(merged->groups[0].keep, 72u);  // equal sizes: the earlier member leads
  EXPECT_EQ(merged->groups[0].label, "first");
  // 70 lies in both batches and only batch 0 dropped it: it stays. 5 and 100 were seen by one batch each.
  std::vector<std::uint64_t> dropped;
  for (const auto& d : merged->drop) dropped.push_back(d.i);
  EXPECT_EQ(dropped, (std::vector<std::uint64_t>{5, 100}));
  ASSERT_EQ(merged->gloss.size(), 1u);
  // Both batches gloss 70, and the later batch's text is kept.
  EXPECT_EQ(merged->gloss[0].second, "from 1");

  // Batch 1 failed: batch 0's drop of 70 stands.
  std::vector<std::optional<TakeChoiceAnswer>> answers(2);
  // The second entry stays empty, which is how a failed batch is handed to the merge.
  answers[0] = TakeChoiceAnswer{{}, {{70, std::nullopt, ""}}, {}};
  auto alone = merge_take_answers(answers, take_batches(116, 90), u);
  ASSERT_EQ(alone.drop.size(), 1u);
  EXPECT_EQ(alone.drop[0].i, 70u);
}

TEST(PairCheck, RequestsAndVerdicts) {
  EXPECT_EQ(clock_text(75.2), "1:15");
  EXPECT_EQ(clock_text(5), "0:05");
  EXPECT_EQ(clock_text(62.5), "1:02");  // halves go to the even second
  EXPECT_EQ(clock_text(63.5), "1:04");
  std::vector<KeepSpan> lines;
  for (int k = 0; k < 30; ++k) {
    KeepSpan keep;
    // The first line is longer than the prompt allows: of its 300 characters, 260 are expected
    // below.
    keep.text = std::string(k == 0 ? 300 : 10, 'x');
    keep.start = 10.0 * k;
    lines.push_back(keep);
  }
  std::vector<KeepPair> pairs;
  // Pair n joins lines n-1 and n, so its verdict is stored under {n-1, n}. A request holds 25
  // pairs, so the 26th needs a second one. The gap of 4.4 is printed as 4s.
  for (std::size_t k = 0; k < 26; ++k) pairs.push_back({k, k + 1, 0.9, 0.9, 4.4});
  std::vector<std::string> users;
  auto ask = [&](const std::string& system, const std::string& user) -> Result<std::string> {
    EXPECT_EQ(system, kPairCheckInstruction);
    // Recorded without a lock, unlike in the batch test, so this counts on the requests being sent
    // one after another.
    users.push_back(user);
    // The failed second request costs only its own pair; the verdicts of the first are still
    // returned.
    if (users.size() == 2) return fail("busy");
    return std::string(R"({"pairs":[{"n":1,"drop":"A"},{"n":"2","drop":" b "},{"n":3.7,"drop":"both"},
                                     {"n":4,"drop":"maybe"},{"n":5},{"n":6,"drop":7},{"n":0,"drop":"a"},
                                     {"n":-1,"drop":"a"},{"n":26,"drop":"a"},{"n":8,"drop":"a"},{"n":8,"drop":"b"},{"n":1e300,"drop":"a"}]})");
  };
  auto v = check_repeat_pairs(ask, "en", lines, pairs);
  ASSERT_EQ(users.size(), 2u);
  EXPECT_EQ(users[0].rfind("Language of the speech: en\n\nPAIR 1  (4s apart)\n  a | 0:00 | " + std::string(260, 'x') +
                               "\n  b | 0:10 | xxxxxxxxxx\n\nPAIR 2",
                           0),
            0u);
  EXPECT_NE(users[1].find("PAIR 26"), std::string::npos);
  // Letters are read without regard to case or surrounding spaces, and "2" works as a number.
  EXPECT_EQ(v.at({0, 1}), "a");
  EXPECT_EQ(v.at({1, 2}), "b");
  EXPECT_EQ(v.at({2, 3}), "keep both");  // 3.7 names pair 3
  // A listed pair with an unknown, missing or non-text verdict is kept on both sides.
  EXPECT_EQ(v.at({3, 4}), "keep both");
  EXPECT_EQ(v.at({4, 5}), "keep both");
  EXPECT_EQ(v.at({5, 6}), "keep both");
  EXPECT_EQ(v.at({7, 8}), "b");  // the later element wins
  EXPECT_EQ(v.count({25, 26}), 0u);  // pair 26 was not shown in the first request
  // Pairs 1 to 6 and 8. The numbers 0, -1, 26 and 1e300 fall outside the 25 pairs shown and are
  // ignored, and pairs the reply leaves out get no entry.
  EXPECT_EQ(v.size(), 7u);
}

}  // namespace
}  // namespace snipora::cut
