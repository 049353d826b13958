// Odd transcripts and level tracks never break the plan: words out of order, overlapping,
// negative, far past the sound; level tracks empty, tiny, or with spans and no frames.
#include <gtest/gtest.h>

#include <random>

#include "cut/plan.h"
#include "cut_fixtures.h"

namespace snipora::cut {
namespace {

// The fixed seed replays the same rounds with the same standard library. Every draw comes from one
// generator, so adding or removing a draw changes all the inputs that follow it.
TEST(PlanRobustness, RandomInputsPlanWithoutFault) {
  std::mt19937 rng(2024);
  std::uniform_real_distribution<double> time(-2.0, 30.0), len(0.0, 1.5), prob(0.0, 1.0);
  const char* vocab[] = {"um", "I", "I", "we", "can", "so", "uh", "[not-read]", "the", "end.", "ok?", "",
                         "\u0939\u093F", "-", "like"};
  for (int round = 0; round < 300; ++round) {
    std::vector<TranscriptWord> w;
    const int n = static_cast<int>(rng() % 40);
    double t = time(rng);
    for (int k = 0; k < n; ++k) {
      double s = rng() % 5 == 0 ? time(rng) : t;  // now and then out of order
      // About one word in seven ends before it starts, and since the clock then follows that end,
      // the next word can move back as well.
      double e = s + (rng() % 7 == 0 ? -len(rng) : len(rng));
      std::optional<std::int64_t> seg;
      if (rng() % 3) seg = static_cast<std::int64_t>(rng() % 3);
      w.push_back({std::string(" ") + vocab[rng() % (sizeof vocab / sizeof *vocab)], s, e, prob(rng), seg});
      t = e + (rng() % 4) * 0.1;
    }
    auto o = read_cut_options(json::object(), rng() % 4 == 0 ? 0.0 : 30.0);
    o.optTrim = rng() % 5 != 0;
    o.dedupe = rng() % 4 != 0;
    o.stutterMinWords = rng() % 3;
    o.fillerWords = {"like"};
    // The length runs from 0.00 to 39.99 s and is drawn apart from the words, so words can lie
    // wholly past the end.
    const double duration = static_cast<double>(rng() % 4000) / 100.0;
    SpeechLevels lv;
    switch (rng() % 4) {
      case 0: lv = fixtures::levels_for({}, duration); break;
      case 1: lv = fixtures::levels_for({{0.0, duration / 3}, {duration / 2, duration}}, duration); break;
      case 2:
        lv.spans = {{1.0, 2.0}, {5.0, 9.0}};
        lv.starts = {1.0, 5.0};
        lv.ends = {2.0, 9.0};
        break;
      default: lv = fixtures::levels_for({{2.0, 2.04}}, 2.06); break;
    }
    auto grouping = group_utterances(w, o);
    PlanInputs in;
    in.language = "en";
    in.utterances = grouping.utterances;
    in.splits = grouping.splits;
    in.source_duration = duration;
    in.levels = &lv;
    if (rng() % 3 == 0 && !in.utterances.empty()) {
      TakeChoiceAnswer tc;
      std::size_t m = in.utterances.size();
      tc.groups.push_back({{0, m - 1}, m - 1, "g", "r"});
      tc.drop.push_back({rng() % m, std::nullopt, "x"});
      tc.gloss.push_back({rng() % (m + 2), "gloss"});
      in.take_choice = tc;
    }
    for (std::size_t a = 0; a + 1 < in.utterances.size(); ++a) {
      CandidatePair p;
      p.i = a;
      p.j = a + 1 + rng() % 3;  // may name a line that is not there
      p.audio = prob(rng);
      p.text = prob(rng);
      p.mutual = rng() % 2;
      in.pairs.push_back(p);
    }
    auto cut = plan_cut(in, o);
    // With no utterances the plan has to be an error. In the other rounds the odd input still has
    // to give a plan.
    if (in.utterances.empty()) {
      EXPECT_FALSE(cut.ok());
      continue;
    }
    ASSERT_TRUE(cut.ok()) << round;
    for (const auto& k : (*cut)["keeps"]) EXPECT_LT(k["startFrame"].get<long long>(), k["endFrame"].get<long long>());
    // dump() throws on broken UTF-8, so this also catches text cut in the middle of a character,
    // such as the Hindi word.
    EXPECT_NO_THROW((void)cut->dump());
  }
}

}  // namespace
}  // namespace snipora::cut
