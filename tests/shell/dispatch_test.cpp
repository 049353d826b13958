/*
 * Checks the path of a command from its name to its answer: lookup in the table, reading of
 * arguments, running, and turning failures into error texts. Real commands go through
 * dispatch_command or the call helpers, while run_spec feeds made-up ones to dispatch_spec to
 * provoke panics and long waits. An answer arrives through the respond callback, before dispatch
 * returns for a synchronous command and possibly later for an async one. Panic records also reach
 * crash.log, but only after setup_hook.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <regex>
#include <set>

#include "shell/dispatch.h"
#include "shell/panic.h"
#include "shell/startup.h"
#include "support/harness.h"

namespace snipora {
namespace {

using testing::call;
using testing::call_json;

Reply run_spec(const CommandSpec& entry, Payload payload = json::object()) {
  // The promise is shared because respond may run on another thread. The get at the end blocks
  // until it has, so a spec that does not answer would hang the test, and a second answer would
  // make set_value throw.
  auto done = std::make_shared<std::promise<Reply>>();
  auto answer = done->get_future();
  Call c;
  c.name = entry.name;
  c.payload = std::move(payload);
  c.respond = [done](Reply r) { done->set_value(std::move(r)); };
  dispatch_spec(entry, std::move(c));
  return answer.get();
}

TEST(CommandTable, HoldsTheFiftyTwoCommandsWithTheirModes) {
  const std::set<std::string> async = {
      "cache_append", "cache_read",   "file_read",    "optimize_media", "ai_chat",         "ai_transcribe",
      "ai_chat_images", "stock_search", "stock_preview", "stock_file", "auth_poll",    "account",         "broll_search",
      "transcribe_sound", "cut_recording", "voice_clean_cache", "gallery_scan", "gallery_probe",
      "face_detect",   "subject_mask", "sound_decode"};
  std::set<std::string> names;
  // A command that is not in the list above must be synchronous. A new command needs both counts
  // raised, and a place in the list if it is async.
  for (const auto& c : command_table()) {
    names.insert(c.name);
    EXPECT_EQ(c.async, async.count(c.name) == 1) << c.name;
  }
  // The set drops duplicates and the table does not, so equal counts mean that no name occurs
  // twice.
  EXPECT_EQ(names.size(), 52u);
  EXPECT_EQ(command_table().size(), 52u);
}

TEST(Dispatch, NamesAreExactAndCaseSensitive) {
  for (const char* name : {"Reveal", "reveal ", "REVEAL", "nothing"}) {
    Call c;
    c.name = name;
    // No respond is set here, as the return value alone reports an unknown name; the error text is
    // checked through call.
    EXPECT_FALSE(dispatch_command(c)) << name;
    auto r = call(name);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), std::string("Command ") + name + " not found");
  }
}

TEST(Dispatch, ArgumentsAreReadBeforeAnyWork) {
  testing::TempHome home;
  // A byte command given a non-string b64 member.
  auto r = call("cache_append", json{{"b64", 5}}, Headers{{"id", "snd-1"}});
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "expected raw bytes");

  // stt: null and a missing key read as none; a one-element array is an argument error.
  json cut = {{"sound", "bad id!"}, {"channels", 1}, {"duration", 1.0}, {"tag", "t"}, {"llm", nullptr},
              {"lang", "en"},       {"format", "long"}, {"script", ""}, {"force", false}, {"transcript", nullptr}};
  json with_null = cut;
  with_null["stt"] = nullptr;
  for (const json& args : {with_null, cut}) {
    // The call still fails, but on other grounds: the test only requires that no argument was
    // refused.
    auto res = call_json("cut_recording", args);
    ASSERT_FALSE(res.ok());
    EXPECT_EQ(res.error().find("invalid args"), std::string::npos) << res.error();
  }
  json one = cut;
  one["stt"] = {"openai"};
  auto res = call_json("cut_recording", one);
  ASSERT_FALSE(res.ok());
  EXPECT_EQ(res.error(), "invalid args `stt` for command `cut_recording`: invalid length 1, expected a tuple of size 2");

  // A header holding a byte above 127 reads as empty: the number is refused with the command's text.
  auto fr = call("file_read", Bytes{}, Headers{{"path", "L3RtcA=="}, {"start", "1\xC3\xA9"}, {"len", "4"}});
  ASSERT_FALSE(fr.ok());
  EXPECT_EQ(fr.error(), "bad start");
  // The start "+0" is a valid number, so it is the trailing space in the length that causes the
  // refusal.
  auto fl = call("file_read", Bytes{}, Headers{{"path", "L3RtcA=="}, {"start", "+0"}, {"len", "12 "}});
  ASSERT_FALSE(fl.ok());
  EXPECT_EQ(fl.error(), "bad len");
}

TEST(Dispatch, SyncAnswersBeforeReturning) {
  bool answered = false;
  Call c;
  c.name = "api_base";
  // Capturing a local by reference works because a synchronous command answers before
  // dispatch_command returns.
  c.respond = [&](Reply r) {
    answered = true;
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r->as_json().get<std::string>().rfind("https://", 0), 0u);
  };
  ASSERT_TRUE(dispatch_command(std::move(c)));
  EXPECT_TRUE(answered);
}

TEST(Dispatch, APanicRejectsOnlyThatCallAndTheNextCallWorks) {
  testing::TempHome home;
  ASSERT_TRUE(setup_hook().ok());
  std::atomic<int> calls{0};
  // The first call panics and later ones answer. The counter is atomic because an async command
  // may run on another thread.
  CommandSpec flaky{"flaky", true, [&](ArgReader&, const AppHandle&) -> Reply {
                      if (calls++ == 0) panic("boom\nsecond \"line\"");
                      return Answer(json("fine"));
                    }};
  auto first = run_spec(flaky);
  ASSERT_FALSE(first.ok());
  // The answer shows the message with its line break and quotes escaped, while the log checked
  // below holds them unescaped.
  EXPECT_TRUE(std::regex_match(first.error(),
                               std::regex(R"(task \d+ panicked with message "boom\\nsecond \\"line\\"")")))
      << first.error();
  auto second = run_spec(flaky);
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(second->as_json(), "fine");

  // An int carries no message, so the answer ends after "panicked".
  CommandSpec foreign{"foreign", true, [](ArgReader&, const AppHandle&) -> Reply { throw 42; }};
  auto silent = run_spec(foreign);
  ASSERT_FALSE(silent.ok());
  EXPECT_TRUE(std::regex_match(silent.error(), std::regex(R"(task \d+ panicked)"))) << silent.error();

  CommandSpec thrower{"thrower", false, [](ArgReader&, const AppHandle&) -> Reply {
                        throw std::runtime_error("bad state");
                      }};
  auto sync = run_spec(thrower);
  ASSERT_FALSE(sync.ok());
  EXPECT_NE(sync.error().find("panicked with message \"bad state\""), std::string::npos);

  std::string log = testing::read_file(home.data() / "crash.log");
  auto boom = log.find("panicked at ");
  ASSERT_NE(boom, std::string::npos);
  EXPECT_NE(log.find("dispatch_test.cpp:"), std::string::npos);  // where panic() was called
  EXPECT_NE(log.find(":\nboom\nsecond \"line\"\n"), std::string::npos);
  EXPECT_LT(log.find("boom"), log.find("bad state"));  // records in the order written
}

TEST(Dispatch, ALongJobDoesNotHoldUpShortOnes) {
  std::promise<void> release;
  auto released = release.get_future().share();
  CommandSpec slow{"slow", true, [released](ArgReader&, const AppHandle&) -> Reply {
                     released.wait();
                     return Answer();
                   }};
  std::vector<std::future<Reply>> pending;
  // Each run_spec blocks until its answer, so each needs a thread of its own. The twelve jobs are
  // all held until release is set, which happens only after the quick one has answered.
  for (int i = 0; i < 12; ++i) pending.push_back(std::async(std::launch::async, [&] { return run_spec(slow); }));
  CommandSpec quick{"quick", true, [](ArgReader&, const AppHandle&) -> Reply { return Answer(json(1)); }};
  auto r = std::async(std::launch::async, [&] { return run_spec(quick); });
  ASSERT_EQ(r.wait_for(std::chrono::seconds(120)), std::future_status::ready);
  EXPECT_TRUE(r.get().ok());
  release.set_value();
  for (auto& p : pending) EXPECT_TRUE(p.get().ok());
}

}  // namespace
}  // namespace snipora
