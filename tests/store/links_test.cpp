#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "support/harness.h"

namespace snipora {
namespace {
namespace fs = std::filesystem;
using testing::call_json;
using testing::read_file;
using testing::TempHome;
using testing::write_file;

// Fake desktop programs on PATH that record their argument vector (NUL-separated) and
// open nothing; the fake gdbus exits with FAKE_GDBUS_EXIT.
struct LinksTest : ::testing::Test {
  TempHome home;
  fs::path bin, log;
  std::string old_path;

  // The environment is prepared before any command runs, because the started scripts inherit it.
  void SetUp() override {
    bin = home.root / "bin";
    log = home.root / "log";
    fs::create_directories(bin);
    fs::create_directories(log);
    // Arguments go to a .part file that is renamed once complete, so a reader does not take a
    // half-written record for a whole one. The process id in the name keeps the records of
    // separate starts apart.
    const std::string script =
        "#!/bin/sh\n"
        "out=\"$FAKE_LOG/$(basename \"$0\").$$\"\n"
        "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$out.part\" && mv \"$out.part\" \"$out\"\n"
        "exit ${FAKE_GDBUS_EXIT:-0}\n";
    for (const char* name : {"gdbus", "xdg-open"}) {
      write_file(bin / name, script);
      fs::permissions(bin / name, fs::perms::owner_all);
    }
    old_path = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
    // Prepending makes the fakes win over installed programs, while the old entries stay because
    // the script itself needs basename and mv.
    setenv("PATH", (bin.string() + ":" + old_path).c_str(), 1);
    setenv("FAKE_LOG", log.c_str(), 1);
    unsetenv("FAKE_GDBUS_EXIT");
  }
  // The environment belongs to the whole process, so anything left set would reach the tests that
  // follow.
  void TearDown() override {
    setenv("PATH", old_path.c_str(), 1);
    unsetenv("FAKE_LOG");
    unsetenv("FAKE_GDBUS_EXIT");
    unsetenv("SNIPORA_GDBUS");
    unsetenv("SNIPORA_OPENER");
  }

  // The argument vectors each program was started with, waiting until `count` calls in all
  // have been recorded.
  std::vector<std::pair<std::string, std::vector<std::string>>> runs(std::size_t count) {
    std::vector<std::pair<std::string, std::vector<std::string>>> out;
    for (int tries = 0; tries < 6000; ++tries) {  // up to a minute on a busy machine
      // Each try reads the folder afresh, so the records of an earlier try must not be counted
      // twice.
      out.clear();
      for (const auto& e : fs::directory_iterator(log)) {
        const std::string file = e.path().filename().string();
        if (file.size() > 5 && file.substr(file.size() - 5) == ".part") continue;
        std::vector<std::string> args;
        const std::string all = read_file(e.path());
        // Each argument ends with a NUL, so "a\0b\0" yields "a" and then "b", and an empty
        // argument is kept as an empty string.
        for (std::size_t i = 0; i < all.size();) {
          std::size_t z = all.find('\0', i);
          args.push_back(all.substr(i, z - i));
          i = z + 1;
        }
        // The part before the first dot is the program: "xdg-open.1234" gives "xdg-open".
        out.emplace_back(file.substr(0, file.find('.')), args);
      }
      // More records than asked for are returned too, and fewer after a timeout, so callers check
      // the size.
      if (out.size() >= count) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Directory order is unspecified; sorted, gdbus comes before xdg-open.
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_F(LinksTest, OpenUrlAcceptsOnlyHttpsAndLoopback) {
  struct Case {
    const char* url;
    bool ok;
  } cases[] = {
      {"https://example.org/help?a=1&b=2", true},
      {"http://127.0.0.1:8123/callback", true},
      {"https://", true},
      {"http://example.org/", false},
      {"HTTPS://example.org/", false},
      {"Https://example.org/", false},
      {" https://example.org/", false},
      {"http://127.0.0.1/x", false},
      {"http://127.0.0.1.example.org:80/", false},
      {"http://localhost:8080/", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"--help", false},
      {"", false},
  };
  std::size_t accepted = 0;
  for (const auto& c : cases) {
    auto r = call_json("open_url", {{"url", c.url}});
    if (c.ok) {
      ++accepted;
      EXPECT_TRUE(r.ok()) << c.url << ": " << r.error();
    } else {
      ASSERT_FALSE(r.ok()) << c.url;
      EXPECT_EQ(r.error(), "only https links") << c.url;
    }
  }
  auto got = runs(accepted);
  std::vector<std::vector<std::string>> argvs;
  for (auto& [prog, args] : got) {
    EXPECT_EQ(prog, "xdg-open");
    argvs.push_back(args);
  }
  std::sort(argvs.begin(), argvs.end());
  // Each link arrives as a single argument, with its question mark and ampersand intact.
  EXPECT_EQ(argvs, (std::vector<std::vector<std::string>>{
                       {"http://127.0.0.1:8123/callback"}, {"https://"}, {"https://example.org/help?a=1&b=2"}}));
}

TEST_F(LinksTest, OpenUrlReportsAnOpenerThatCannotStart) {
  // This variable replaces the opener, here with a path that does not exist, so the start itself
  // fails.
  setenv("SNIPORA_OPENER", (home.root / "no-such-opener").c_str(), 1);
  auto r = call_json("open_url", {{"url", "https://example.org/"}});
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "No such file or directory (os error 2)");
}

TEST_F(LinksTest, RevealAsksTheFileManagerWithAFileUri) {
  // The quotes and brackets in this name would end the list item early and add a second one if
  // they reached gdbus unescaped.
  const fs::path clip = home.root / "videos" / "Snipora" / "it's a \"clip\"'], ['x.mp4";
  write_file(clip, "");
  ASSERT_TRUE(call_json("reveal", {{"path", clip.string()}}).ok());
  auto got = runs(1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].first, "gdbus");
  // The folder part is joined as it is, so this expects a temporary home whose path needs no
  // escaping.
  const std::string uri = "file://" + (home.root / "videos" / "Snipora").string() +
                          "/it%27s%20a%20%22clip%22%27%5D%2C%20%5B%27x.mp4";
  EXPECT_EQ(got[0].second, (std::vector<std::string>{"call", "--session", "--dest", "org.freedesktop.FileManager1",
                                                     "--object-path", "/org/freedesktop/FileManager1", "--method",
                                                     "org.freedesktop.FileManager1.ShowItems", "['" + uri + "']",
                                                     "''"}));
  // Gives a mistaken fallback time to leave its record; without the pause its absence would prove
  // little.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(runs(1).size(), 1u);  // the file manager answered: no fallback
}

TEST_F(LinksTest, RevealFallsBackToOpeningTheFolder) {
  // A program that starts but exits with an error must count as no answer. Both fakes share the
  // script, so xdg-open exits with 1 too, after recording its arguments.
  setenv("FAKE_GDBUS_EXIT", "1", 1);
  const fs::path folder = home.root / "videos" / "Snipora" / "video - project";
  fs::create_directories(folder);
  ASSERT_TRUE(call_json("reveal", {{"path", folder.string() + "/"}}).ok());
  auto got = runs(2);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].first, "gdbus");
  // The trailing slash is ignored: the folder opened is the one containing the project, not the
  // project itself.
  EXPECT_EQ(got[1], (std::pair<std::string, std::vector<std::string>>{"xdg-open", {folder.parent_path().string()}}));
}

TEST_F(LinksTest, RevealWithoutGdbusOpensTheFolderOfAnAbsolutePath) {
  setenv("SNIPORA_GDBUS", (home.root / "no-gdbus").c_str(), 1);
  // A relative name that looks like an option is made absolute first.
  const fs::path cwd = fs::current_path();
  fs::current_path(home.root);
  auto r = call_json("reveal", {{"path", "--help"}});
  // Restored before the assertion, which could leave the test early and strand later tests in a
  // temporary folder.
  fs::current_path(cwd);
  ASSERT_TRUE(r.ok()) << r.error();
  auto got = runs(1);
  ASSERT_EQ(got.size(), 1u);
  // The working directory is reported with links resolved, so the expected path has to be resolved
  // as well.
  EXPECT_EQ(got[0], (std::pair<std::string, std::vector<std::string>>{"xdg-open", {fs::canonical(home.root).string()}}));

  // With both programs missing there is nothing left to try, and the opener's start error becomes
  // the reply.
  setenv("SNIPORA_OPENER", (home.root / "no-opener").c_str(), 1);
  r = call_json("reveal", {{"path", "/x"}});
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "No such file or directory (os error 2)");
}

}  // namespace
}  // namespace snipora
