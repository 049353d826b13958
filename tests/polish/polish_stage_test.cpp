/*
 * Runs the whole polish stage against a scripted model and also tests its steps one by one. Keeps
 * and transcript words become clips, restart rules mark words as removed, the model reads what is
 * left, and accepted edits mark more words until removal_ranges turns the marks into time spans.
 * The removed flags on the clips' words are the state these steps share, so the order matters: a
 * later step sees just what earlier ones left. A second model pass follows when the first one
 * changed something.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "polish_fixture.h"

namespace snipora::cut {
namespace {

using testing::Assembly;
using testing::clip_of;
using testing::FakeModel;

struct Stage {
  json result;
  std::vector<std::string> progress;
};

// Runs the stage on an Assembly and gathers its progress lines beside the result. The requests
// stay in fake, so tests read them there after the call.
Stage polish(const Assembly& a, FakeModel& fake, const std::string& language = "en") {
  Stage s;
  s.result = run_polish(a.spans(), a.transcript(), fake.ask(), language,
                        [&](const std::string& t) { s.progress.push_back(t); });
  return s;
}

// Prints word indices without the clip number, since the rule tests below work on a single clip.
std::string indices(const std::vector<PolishEdit>& edits) {
  std::string out;
  for (const auto& e : edits) {
    if (!out.empty()) out += " | ";
    for (std::size_t k = 0; k < e.words.size(); ++k) out += (k ? "," : "") + std::to_string(e.words[k]);
  }
  return out;
}

TEST(PolishStage, NoKeepsNoRequest) {
  FakeModel fake;
  Assembly empty;
  auto s = polish(empty, fake);
  EXPECT_EQ(s.result, json({{"removals", json::array()}}));
  EXPECT_EQ(s.progress, (std::vector<std::string>{"reading 0 clips for repeats it left in"}));
  EXPECT_EQ(fake.calls(), 0u);

  // Keeps without words: clips that are never live.
  Assembly no_words;
  // Neither keep holds a word, and the second one's start is not even a number. Both count as 0
  // clips to read, and no request is sent.
  no_words.keeps = json::array({{{"start", 0.0}, {"end", 2.0}}, {{"start", "x"}, {"end", 3.0}}});
  s = polish(no_words, fake);
  EXPECT_EQ(s.progress, (std::vector<std::string>{"reading 0 clips for repeats it left in"}));
  EXPECT_EQ(fake.calls(), 0u);
}

TEST(PolishStage, ClipsFollowTheGivenOrderAndMidpoints) {
  // A word belongs to the clip that holds its midpoint. "straddle" starts before 10.0 but its
  // middle is 10.1, so it is in; "outside" has its middle at 9.8 and is out. "bad" is dropped
  // because its start is a string.
  json words = json::array({{{"w", "straddle"}, {"s", 9.9}, {"e", 10.3}},
                            {{"w", "outside"}, {"s", 9.5}, {"e", 10.1}},
                            {{"w", "later"}, {"s", 10.4}, {"e", 11.0}},
                            {{"w", "early"}, {"s", 0.5}, {"e", 1.5}},
                            {{"w", "bad"}, {"s", "1"}, {"e", 2.0}},
                            {{"w", "border"}, {"s", 1.8}, {"e", 2.2}}});
  json keeps = {{"keeps", json::array({{{"start", 10.0}, {"end", 12.0}}, {{"start", 0.0}, {"end", 2.0}},
                                       {{"start", 2.0}, {"end", 3.0}}})}};
  auto clips = build_clips(keeps["keeps"], [&] {
    auto w = read_compact_words(words);
    // Words are put in start order before build_clips gets them; the transcript lists "early"
    // after "later". The clips themselves keep the order of the keeps, which need not follow time.
    std::stable_sort(w.begin(), w.end(), [](const ClipWord& a, const ClipWord& b) { return a.start < b.start; });
    return w;
  }());
  ASSERT_EQ(clips.size(), 3u);
  ASSERT_EQ(clips[0].words.size(), 2u);
  EXPECT_EQ(clips[0].words[0].text, "straddle");
  EXPECT_EQ(clips[0].words[1].text, "later");
  ASSERT_EQ(clips[1].words.size(), 2u);
  EXPECT_EQ(clips[1].words[1].text, "border");
  ASSERT_EQ(clips[2].words.size(), 1u);  // a midpoint on the border belongs to both clips
  EXPECT_EQ(clips[2].words[0].text, "border");

  FakeModel fake;
  Stage s;
  s.result = run_polish(keeps, json{{"words", words}}, fake.ask(), "en", [&](const std::string& t) { s.progress.push_back(t); });
  ASSERT_EQ(fake.polish_users.size(), 1u);
  // The times shown are places in the assembled video: each of the first two clips lasts 2 s, so
  // they read 0:00, 0:02 and 0:04, although the first one comes from second 10 of the source.
  EXPECT_NE(fake.polish_users[0].find("Clips:\n1 [0:00] straddle later\n2 [0:02] early border\n3 [0:04] border\n"),
            std::string::npos)
      << fake.polish_users[0];
}

TEST(PolishStage, BudgetRefusesAWholeEditThatWouldPassIt) {
  PolishClip c;
  c.start = 0;
  c.end = 100;
  for (auto [s, e] : std::vector<std::pair<double, double>>{{0, 10}, {10, 20}, {20, 30}, {30, 30.5}, {31, 31.3}})
    c.words.push_back({"w", "w", s, e, false});
  // The limit is 30% of the total given as the last argument, here 30 s of 100. The first edit
  // spends 20 s, and the marks it leaves in clips count against the edits that follow.
  std::vector<PolishClip> clips{c};
  EXPECT_TRUE(accept_polish_edit(clips, {0, {0, 1}, {}}, 100));
  EXPECT_FALSE(accept_polish_edit(clips, {0, {2, 3}, {}}, 100));  // 30.5 s of 30
  // An edit is taken whole or not at all. Word 2 alone would have fitted, yet a refused edit must
  // leave no word marked.
  EXPECT_FALSE(clips[0].words[2].removed);
  EXPECT_FALSE(clips[0].words[3].removed);
  EXPECT_TRUE(accept_polish_edit(clips, {0, {2}, {}}, 100));  // exactly 30 s fits
  EXPECT_FALSE(accept_polish_edit(clips, {0, {4}, {}}, 100));
  // A clip or word index outside the data is refused, not read; such indices can come from a
  // model's answer.
  EXPECT_FALSE(accept_polish_edit(clips, {3, {0}, {}}, 100));
  EXPECT_FALSE(accept_polish_edit(clips, {0, {9}, {}}, 100));
}

// A restart is an attempt that is broken off and begun again, and the first attempt is what goes.
// Two repeated words are too few: "the cat the cat" stays. The second attempt may end differently:
// after "they travelled across" it goes on with "the" in place of "town", and all four words of
// the first attempt are removed. A full stop inside the pair makes it two sentences, which this
// rule leaves alone.
TEST(PolishRules, InnerRestarts) {
  const std::pair<const char*, const char*> cases[] = {
      {"we went to we went to the shop", "0,1,2"},
      {"so if a seal comes through any one of the so if a seal comes through any one of these holes",
       "0,1,2,3,4,5,6,7,8,9"},
      {"the cat the cat sat", ""},
      {"and then and then we left", ""},
      {"they travelled across town they travelled across the bay", "0,1,2,3"},
      {"they travelled across town. they travelled across the bay", ""},
      {"we can we can we can go", ""},
      {"we went to we went", ""},  // no room for the whole second attempt
      {"i said we went to we went to the shop", "2,3,4"},
      {"we said it, we said it, again", "0,1,2"},  // a sentence end needs the whole attempt again
      {"go to the, go to it now please", ""},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(indices(find_inner_restarts(clip_of(text, 0), 0)), expected) << text;
}

// Here the later copy goes, because the clip breaks off in the middle of it. Three repeated words
// are enough, while two must also be long enough: "Honestly speaking" is removed, "That is" is
// not. A lone dash takes an index of its own, so the tail after it is 5,6,7.
TEST(PolishRules, TrailingRestart) {
  const std::pair<const char*, const char*> cases[] = {
      {"We can fix this. We can fix", "4,5,6"},
      {"That is the plan. That is", ""},
      {"Let us begin, let us", ""},           // two words of 5 characters
      {"Honestly speaking, honestly speaking", "2,3"},
      {"we can fix this - we can fix", "5,6,7"},
      {"we can fix. we can", ""},               // the earlier copy would overlap the tail
      {"a b c", ""},
  };
  for (const auto& [text, expected] : cases) {
    auto e = find_trailing_restart(clip_of(text, 0), 0);
    EXPECT_EQ(e ? indices({*e}) : "", expected) << text;
  }
  // Runs on the words still kept.
  PolishClip c = clip_of("we can fix this. we can fix it", 0);
  // With "it" already removed, the clip ends in "we can fix", which repeats its opening. Had the
  // removed word still counted, the tail would be "can fix it", which is said nowhere before.
  c.words.back().removed = true;
  auto e = find_trailing_restart(c, 0);
  ASSERT_TRUE(e);
  EXPECT_EQ(indices({*e}), "4,5,6");
}

TEST(PolishStage, RestartRulesRemoveWithinTheBudget) {
  FakeModel fake;
  Assembly a;
  a.add("we went to we went to the shop and bought some fresh bread").add("We can fix this. We can fix");
  auto s = polish(a, fake);
  const auto& r = s.result["removals"];
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0]["a"], a.keeps[0]["start"]);  // from the clip's start
  // Words start 0.35 s apart from 0.5, so the fourth one, the first that stays, starts at 1.55.
  // The cut ends in the middle of the 0.05 s gap before it, at 1.525.
  EXPECT_NEAR(r[0]["b"].get<double>(), 0.5 + 3 * 0.35 - 0.025, 1e-9);
  EXPECT_EQ(r[1]["b"], a.keeps[1]["end"]);  // to the clip's end
  ASSERT_EQ(fake.polish_users.size(), 1u);
  // The restart rules run before the request, so the model does not see the words they took out.
  EXPECT_NE(fake.polish_users[0].find("1 [0:00] we went to the shop and bought some fresh bread\n"), std::string::npos);
  EXPECT_NE(fake.polish_users[0].find("2 [0:04] We can fix this.\n"), std::string::npos);
}

TEST(PolishEdits, Plausibility) {
  std::vector<PolishClip> clips{clip_of("alpha bravo charlie delta echo foxtrot golf hotel india juliet", 0),
                                clip_of("first we so the trick is so the trick is to wait now", 5),
                                clip_of("the bread was fresh and warm", 10),
                                clip_of("сегодня мы идём гулять в парк", 15)};
  std::set<std::size_t> none;
  // The lambda holds clips by reference, so the changes made to clips further down apply to the
  // checks after them.
  auto ok = [&](PolishEdit e, const std::string& lang = "en", const std::set<std::size_t>& p = {}) {
    return model_edit_plausible(clips, e, p, lang);
  };
  EXPECT_TRUE(ok({0, {8, 9}, {}}));             // the last two words
  EXPECT_TRUE(ok({0, {0, 1, 2}, {}}));          // the first words
  EXPECT_FALSE(ok({0, {4, 5}, {}}));            // from the middle, said nowhere else
  EXPECT_FALSE(ok({0, {2, 3, 4, 5, 6, 7}, {}}));
  // Words 2 to 5, "so the trick is", lie in the middle but are repeated by words 6 to 9, which is
  // what makes the cut acceptable.
  EXPECT_TRUE(ok({1, {2, 3, 4, 5}, {}}));       // said again right after
  EXPECT_TRUE(ok({0, {4, 5}, 2}) == false);     // the kept clip reads unlike
  // Naming a kept clip helps just when that clip really says the removed words. "echo foxtrot" is
  // now in clip 2, so the same edit that was refused a moment ago passes.
  clips[2] = clip_of("echo foxtrot and more", 10);
  EXPECT_TRUE(ok({0, {4, 5}, 2}));
  EXPECT_FALSE(ok({0, {4, 5}, 0}));              // the clip itself
  EXPECT_FALSE(ok({0, {4, 5}, 40}));             // no such clip
  EXPECT_TRUE(ok({3, {0, 1, 2, 3, 4, 5}, {}}));  // a whole clip not in the video's language
  EXPECT_FALSE(ok({3, {0, 1, 2, 3, 4, 5}, {}}, "auto"));
  // Protected: at most 4 words, and only with four times as many kept.
  std::set<std::size_t> guard{0};
  // The ten words counted are those the clip has before the cut: removing three needs 4 * 3 = 12,
  // removing two needs 8.
  EXPECT_FALSE(ok({0, {7, 8, 9}, {}}, "en", guard));  // 10 < 12
  EXPECT_TRUE(ok({0, {8, 9}, {}}, "en", guard));      // 10 >= 8
  clips[0].words[9].removed = true;
  EXPECT_FALSE(ok({0, {8, 9}, {}}));  // a word already taken
}

TEST(PolishStage, ProtectionAndTheSecondPass) {
  Assembly a;
  a.add("the weather is nice today")
      .add("we can go to the park later")
      .add("we can go to the park later this afternoon")
      .add("and then we will have dinner together at home");
  FakeModel fake;
  // The first reply removes clip 2 in favour of clip 3, which protects clip 3 from then on. The
  // second reply wants three of its nine words, and 4 * 3 = 12 is more than nine, so that edit is
  // refused. Clip 4 is not protected and loses its last two words.
  fake.polish_replies = {
      R"({"edits": [{"clip": 2, "keep": "", "kind": "repeat", "kept": 3, "why": "said again"}]})",
      R"({"edits": [{"clip": 3, "keep": "we can go to the park", "kept": null},
                    {"clip": 4, "keep": "and then we will have dinner together", "kept": null}]})"};
  auto s = polish(a, fake);
  EXPECT_EQ(s.progress, (std::vector<std::string>{"reading 4 clips for repeats it left in",
                                                  "a second read of the 3 clips left"}));
  ASSERT_EQ(fake.polish_users.size(), 2u);
  EXPECT_NE(fake.polish_users[1].find("A second look: an earlier pass already took some things out - this is what is left.\n"),
            std::string::npos);
  // The emptied clip is gone from the second request, but the others keep their numbers, so the
  // reply can still say 3 and 4.
  EXPECT_EQ(fake.polish_users[1].find("\n2 ["), std::string::npos);
  const auto& r = s.result["removals"];
  ASSERT_EQ(r.size(), 2u);  // clip 2 whole, and "at home"; clip 3 is protected
  EXPECT_EQ(r[0]["a"], a.keeps[1]["start"]);
  EXPECT_EQ(r[0]["b"], a.keeps[1]["end"]);
  EXPECT_EQ(r[1]["b"], a.keeps[3]["end"]);
}

TEST(PolishStage, NoSecondPassWhenTheFirstAcceptsNothing) {
  Assembly a;
  a.add("alpha bravo charlie delta echo foxtrot golf hotel india juliet").add("one two three four five six");
  FakeModel fake;
  // Six words from the middle, said nowhere else: refused.
  fake.polish_replies = {R"({"edits": [{"clip": 1, "keep": "alpha bravo juliet"}]})"};
  auto s = polish(a, fake);
  EXPECT_EQ(fake.polish_users.size(), 1u);
  EXPECT_EQ(s.progress, (std::vector<std::string>{"reading 2 clips for repeats it left in"}));
  EXPECT_EQ(s.result["removals"], json::array());
}

TEST(PolishStage, OneBadBatchAppliesNothing) {
  Assembly a;
  // A batch holds at most 110 clips, so 120 make two requests.
  for (int i = 0; i < 120; ++i) a.add("clip number " + std::to_string(i) + " says something different here");
  FakeModel fake;
  fake.polish_by_user = [](const std::string& user) -> std::string {
    // Replies are chosen by what a request contains, not by when it arrives, since the order of
    // the two batches is not fixed.
    if (user.find("\n1 [0:00] ") != std::string::npos)
      return R"({"edits": [{"clip": 1, "keep": "clip number 0 says something"}]})";
    return "I could not find anything.";
  };
  auto s = polish(a, fake);
  EXPECT_EQ(fake.polish_users.size(), 2u);
  // The first batch's edit is valid by itself, but one unreadable answer discards the edits of the
  // whole pass. With nothing accepted there is no second pass either, hence the single progress
  // line.
  EXPECT_EQ(s.result["removals"], json::array());
  EXPECT_EQ(s.progress.size(), 1u);

  // The same first batch alone is applied.
  FakeModel good;
  good.polish_by_user = [](const std::string& user) -> std::string {
    if (user.find("\n1 [0:00] ") != std::string::npos)
      return R"({"edits": [{"clip": 1, "keep": "clip number 0 says something"}]})";
    return R"({"edits": []})";
  };
  s = polish(a, good);
  // The first pass drops "different here" from clip 1. If the second pass gets the same reply, it
  // matches what is left and removes nothing more, so one range remains.
  EXPECT_EQ(s.result["removals"].size(), 1u);
}

std::vector<int> listed_clips(const std::string& user) {
  std::vector<int> out;
  std::size_t at = user.find("Clips:\n");
  if (at == std::string::npos) return out;
  at += 7;
  // Clip lines start with their number, so the first line without a leading digit ends the list.
  // That keeps numbers in the pointers after it from being read as clips.
  while (at < user.size() && user[at] >= '0' && user[at] <= '9') {
    out.push_back(std::stoi(user.substr(at)));
    at = user.find('\n', at);
    if (at == std::string::npos) break;
    ++at;
  }
  return out;
}

TEST(PolishStage, TwoHundredClipsTwoBatches) {
  Assembly a;
  for (int i = 0; i < 200; ++i) a.add("clip number " + std::to_string(i) + " says something different here");
  FakeModel fake;
  polish(a, fake);
  ASSERT_EQ(fake.polish_users.size(), 2u);
  std::vector<std::vector<int>> batches{listed_clips(fake.polish_users[0]), listed_clips(fake.polish_users[1])};
  // The requests may be recorded in either order; sorting puts the batch that starts at clip 1
  // first.
  std::sort(batches.begin(), batches.end());
  std::vector<int> first, second;
  for (int i = 1; i <= 110; ++i) first.push_back(i);
  // The batches overlap by 16 clips, 95 to 110, so a repeat across the border can be seen within
  // one request.
  for (int i = 95; i <= 200; ++i) second.push_back(i);
  EXPECT_EQ(batches[0], first);
  EXPECT_EQ(batches[1], second);
}

TEST(PolishStage, RemovalMargins) {
  PolishClip c;
  c.start = 9.0;
  c.end = 13.0;
  // x and y are removed together, so the pause between them goes too and they give one range. Each
  // end moves into the gap beside it by half that gap, but by no more than 0.08 s: the 0.4 s after
  // p gives 10.0 + 0.08 = 10.08, and the 0.05 s before q gives 12.05 - 0.025 = 12.025.
  c.words = {{"p", "p", 9.5, 10.0, false}, {"x", "x", 10.4, 11.0, true}, {"y", "y", 11.1, 12.0, true},
             {"q", "q", 12.05, 12.5, false}, {"z", "z", 12.5, 12.54, true}, {"r", "r", 12.54, 12.9, false}};
  auto r = removal_ranges({c});
  ASSERT_EQ(r.size(), 1u);  // the 0.04 s word between touching words gives no range
  EXPECT_NEAR(r[0]["a"].get<double>(), 10.08, 1e-9);
  EXPECT_NEAR(r[0]["b"].get<double>(), 12.025, 1e-9);

  // A first and a last word reach the clip's edges.
  PolishClip d = clip_of("one two three four", 1.0);
  // The clip is wider than its words, which run from 1.0 to 2.35. Cutting just up to the usual
  // margin would leave a scrap of wordless video at each end, so the ranges must reach 0.8 and
  // 2.6.
  d.start = 0.8;
  d.end = 2.6;
  d.words[0].removed = d.words[3].removed = true;
  r = removal_ranges({d});
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0]["a"], 0.8);
  EXPECT_EQ(r[1]["b"], 2.6);
}

}  // namespace
}  // namespace snipora::cut
