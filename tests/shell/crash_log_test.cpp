/*
 * Checks how crashes are written to crash.log in the data folder and how the last_crash command
 * hands them back. setup_hook comes first in the fatal tests, since a panic before it leaves no
 * file. Those tests run in a forked child and the parent reads the log after the child has ended.
 * The final test covers the other work of setup_hook, creating the data folder and restoring file
 * access in a sandbox.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <regex>

#include "platform/bookmarks.h"
#include "shell/panic.h"
#include "shell/startup.h"
#include "support/harness.h"

namespace snipora {
namespace {

using testing::call;
namespace fs = std::filesystem;

TEST(CrashRecord, Format) {
  // A message adds a colon and its own text on the next line; without one the record ends after
  // the place. A negative time is written as 0.
  EXPECT_EQ(crash_record(1700000000, "src/a.cpp:3:7", std::string("x\ny")),
            "1700000000 panicked at src/a.cpp:3:7:\nx\ny\n");
  EXPECT_EQ(crash_record(-5, "src/a.cpp:3:7", std::nullopt), "0 panicked at src/a.cpp:3:7\n");
}

TEST(LastCrash, ReadsTrimsTailsAndDeletes) {
  testing::TempHome home;
  fs::path log = home.data() / "crash.log";
  struct Case {
    const char* name;
    std::string content;
    json answer;
    bool file_stays;
  };
  auto e_acute = [](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "\xC3\xA9";  // two bytes, one character
    return s;
  };
  // Trimming comes first, then the last 4000 characters are kept: 1000 + 3000 out of 4500.
  // Counting in bytes, or before trimming, would leave fewer of the two-byte letters.
  std::string big = e_acute(1500) + std::string(3000, 'x');
  std::vector<Case> cases = {
      {"white space only", " \n\t\xE3\x80\x80 ", nullptr, false},
      {"one record", "12 panicked at a.cpp:1:2:\nboom\n", "12 panicked at a.cpp:1:2:\nboom", false},
      {"long with multi-byte", "\n" + big + "  \n", e_acute(1000) + std::string(3000, 'x'), false},
      {"not UTF-8", "12 panicked\xFF\n", nullptr, true},
  };
  for (const auto& c : cases) {
    testing::write_file(log, c.content);
    auto r = call("last_crash");
    ASSERT_TRUE(r.ok()) << c.name;
    EXPECT_EQ(r->as_json(), c.answer) << c.name;
    EXPECT_EQ(fs::exists(log), c.file_stays) << c.name;
    // Clears what a case may leave behind, so the next one starts fresh and the call after the
    // loop finds no file.
    fs::remove(log);
  }
  auto missing = call("last_crash");
  ASSERT_TRUE(missing.ok());
  EXPECT_TRUE(missing->as_json().is_null());
}

// The hook is process-wide, so the fatal paths run in a child process.
int in_child(const std::function<void()>& body) {
  pid_t pid = fork();
  if (pid == 0) {
    body();
    // Ends the child at once, without exit handlers and without running the remaining tests a
    // second time.
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

TEST(CrashLog, TerminateAndFatalSignalsAreRecorded) {
  testing::TempHome home;
  int st = in_child([] {
    (void)setup_hook();
    std::set_terminate(std::get_terminate());  // the installed handler stays in place
    std::terminate();
  });
  EXPECT_TRUE(WIFSIGNALED(st));
  std::string log = testing::read_file(home.data() / "crash.log");
  EXPECT_TRUE(std::regex_search(log, std::regex(R"(^\d+ panicked at <terminate>:\n)"))) << log;

  fs::remove(home.data() / "crash.log");
  st = in_child([] {
    (void)setup_hook();
    std::raise(SIGSEGV);
  });
  EXPECT_TRUE(WIFSIGNALED(st));
  // The record is written and the process still dies of the original signal.
  EXPECT_EQ(WTERMSIG(st), SIGSEGV);
  log = testing::read_file(home.data() / "crash.log");
  EXPECT_TRUE(std::regex_search(log, std::regex(R"(^\d+ panicked at <signal>:\nfatal signal 11 \(SIGSEGV\)\n)")))
      << log;
}

TEST(CrashLog, PanicsBeforeSetupAreNotLogged) {
  testing::TempHome home;
  // The child does not call setup_hook itself, and it exits normally because the panic is caught
  // like any other exception.
  int st = in_child([] {
    try {
      panic("early");
    } catch (const Panic&) {
    }
  });
  EXPECT_TRUE(WIFEXITED(st));
  EXPECT_FALSE(fs::exists(home.data() / "crash.log"));
}

TEST(Setup, CreatesTheDataFolderAndRestoresInASandbox) {
  testing::TempHome home;
  const fs::path picked = home.root / "picked.mov";
  testing::write_file(picked, "x");
  setenv("APP_SANDBOX_CONTAINER_ID", "", 1);  // present though empty: a sandboxed run
  ASSERT_TRUE(call("remember_access", json{{"paths", {picked.string()}}}).ok());
  // Counted after remember_access, so the one extra path below comes from setup_hook.
  const std::size_t before = platform::accessed_paths().size();
  EXPECT_TRUE(setup_hook().ok());
  unsetenv("APP_SANDBOX_CONTAINER_ID");
  EXPECT_TRUE(fs::is_directory(home.data()));
  auto after = platform::accessed_paths();
  ASSERT_EQ(after.size(), before + 1);
  EXPECT_EQ(after.back(), picked.string());

  // Outside the sandbox nothing is restored.
  EXPECT_TRUE(setup_hook().ok());
  EXPECT_EQ(platform::accessed_paths().size(), before + 1);
}

}  // namespace
}  // namespace snipora
