// The cut-quality set, cut without a model and with a careful one: removal precision and
// recall over words, one full take per repeated line, no long pause left, and no word lost
// from a clean recording. SNIPORA_CUT_QUALITY=full adds the ten-minute recording and
// prints the tables (scripts/bench/cut_quality.sh).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <map>

#include "cut_quality/run.h"
#include "cut_quality/scripts.h"
#include "platform/process.h"

namespace snipora::cutq {
namespace {

namespace fs = std::filesystem;

bool full_run() {
  const char* v = std::getenv("SNIPORA_CUT_QUALITY");
  return v && std::string(v) == "full";
}

fs::path work_dir() {
  const char* build = std::getenv("SNIPORA_BUILD_DIR");
  return build ? fs::path(build) / "cut-quality" : fs::temp_directory_path() / "snipora-cut-quality";
}

struct CutQuality : ::testing::Test {
  static void SetUpTestSuite() {
    if (!platform::program_exists("espeak-ng") || !platform::program_exists("sox")) return;
    set_ = new std::vector<Recording>;
    for (const auto& s : set_scripts()) set_->push_back(speak_script(s, work_dir() / "words"));
    // The words are shared between runs; the real recordings' scratch files are this run's own.
    const fs::path scratch = work_dir() / ("real-" + std::to_string(::getpid()));
    for (auto& r : real_recordings(scratch, work_dir() / "heard")) set_->push_back(std::move(r));
    std::error_code ec;
    fs::remove_all(scratch, ec);
    if (full_run()) set_->push_back(speak_script(long_script(), work_dir() / "words"));
  }
  static void TearDownTestSuite() {
    delete set_;
    set_ = nullptr;
  }
  void SetUp() override {
    if (!set_) GTEST_SKIP() << "espeak-ng and sox make the recordings";
  }

  // Cuts every recording on one road; checks what every cut must give and prints the table.
  static void measure(bool with_model) {
    std::map<std::string, Score> by_kind;
    std::vector<std::string> kinds;
    Score all;
    for (const auto& r : *set_) {
      CutRun run = cut_with(r, with_model);
      ASSERT_TRUE(run.error.empty()) << r.name << ": " << run.error;
      const Score& s = run.score;
      if (!by_kind.count(r.kind)) kinds.push_back(r.kind);
      by_kind[r.kind].add(s);
      all.add(s);
      if (r.kind == "clean" || (r.kind == "real speech" && r.name.find("clean") != std::string::npos)) {
        EXPECT_TRUE(s.lost.empty()) << r.name << " lost words:\n" << ::testing::PrintToString(s.lost);
      }
      // The long format squeezes every pause over 0.30 s.
      EXPECT_LE(s.longest_pause, 0.30) << r.name << " keeps a pause at " << s.longest_pause_at;
      if (std::getenv("CUT_QUALITY_SHOW")) {
        std::cerr << "== " << r.name << (with_model ? " (model)" : "") << "\n  lost: "
                  << ::testing::PrintToString(s.lost) << "\n  left: " << ::testing::PrintToString(s.left) << "\n  groups: "
                  << ::testing::PrintToString(s.bad_groups) << "\n";
        if (std::string(std::getenv("CUT_QUALITY_SHOW")) == r.name) std::cerr << run.answer["cut"].dump(1) << "\n" << run.answer["transcript"].dump() << "\n";
      }
    }
    std::vector<std::pair<std::string, Score>> rows;
    for (const auto& k : kinds) rows.emplace_back(k, by_kind[k]);
    rows.emplace_back("all", all);
    std::cout << (with_model ? "With the careful model:\n" : "Without a model:\n") << score_table(rows) << std::flush;
    EXPECT_GE(all.precision(), 0.97) << ::testing::PrintToString(all.lost);
    EXPECT_GE(all.recall(), 0.95) << ::testing::PrintToString(all.left);
    EXPECT_EQ(all.groups_one_take, all.groups) << ::testing::PrintToString(all.bad_groups);
  }

  static std::vector<Recording>* set_;
};
std::vector<Recording>* CutQuality::set_ = nullptr;

TEST_F(CutQuality, WithoutAModel) { measure(false); }
TEST_F(CutQuality, WithACarefulModel) { measure(true); }

}  // namespace
}  // namespace snipora::cutq
