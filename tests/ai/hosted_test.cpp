// auth_poll, account and broll_search against the fake hosted service.
#include "fixture.h"

namespace snipora::testing {
namespace {

// A code must be 16 to 64 ASCII letters or digits. The cases sit on both sides of each bound and
// add a hyphen, an underscore and a two-byte letter.
TEST_F(FakeServiceTest, AuthPollCodes) {
  struct Case {
    std::string code;
    bool sent;
  } cases[] = {
      {std::string(15, 'a'), false}, {std::string(16, 'a'), true}, {std::string(64, 'Z'), true},
      {std::string(65, '1'), false}, {"abcdefghij-klmnop", false},  {"abcdefghij_klmnop", false},
      {"abcdefghijklmnop\xc3\xa9", false},                          {"0123456789abcdefghijklmnopqrstuvwxyz0123", true},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    fake.clear();
    // Scripted for the bad codes as well, so a request sent by mistake would succeed and show up
    // as a wrong outcome.
    fake.reply("/auth/poll", Scripted::json_reply({{"state", "done"}, {"key", "tok"}}));
    auto r = call_json("auth_poll", {{"d", c.code}});
    if (!c.sent) {
      EXPECT_EQ(outcome(r), "error: bad code");
      EXPECT_EQ(fake.count(), 0u);
      continue;
    }
    // The keys come out in alphabetical order, not as scripted, because json sorts its object
    // keys.
    EXPECT_EQ(outcome(r), "{\"key\":\"tok\",\"state\":\"done\"}");
    auto sent = fake.last();
    EXPECT_EQ(sent.method, "GET");
    EXPECT_EQ(sent.path, "/auth/poll");
    // Only letters and digits get this far, so the query needs no escaping.
    EXPECT_EQ(sent.query, "d=" + c.code);
  }
}

TEST_F(FakeServiceTest, AccountAndBroll) {
  fake.reply("/v1/account", Scripted::text("{\"email\":\"a@b\"}", 200));
  EXPECT_EQ(outcome(call_json("account", {{"token", "tok-1"}})), "{\"email\":\"a@b\"}");
  EXPECT_EQ(fake.last().header("Authorization"), "Bearer tok-1");
  EXPECT_EQ(fake.last().method, "GET");

  fake.reply("/v1/account", Scripted::error(401, "signed out"));
  EXPECT_EQ(outcome(call_json("account", {{"token", ""}})),
            "error: The AI key was refused (401). Check it in Settings. signed out");
  // The empty token is sent as it is ("Bearer " and nothing; the server drops the trailing blank).
  EXPECT_EQ(fake.last().header("Authorization"), "Bearer");

  // The overlong query and the counts 0 and 500 must arrive unchanged: the command neither
  // shortens nor clamps them.
  std::string long_query(200, 'q');
  for (std::uint32_t n : {0u, 500u}) {
    ASSERT_TRUE(call_json("broll_search", {{"token", "t"}, {"query", long_query + " & more"}, {"orientation", "portrait"}, {"n", n}}).ok());
    auto sent = fake.last();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.path, "/v1/broll");
    EXPECT_EQ(sent.header("Authorization"), "Bearer t");
    EXPECT_EQ(sent.header("Content-Type"), "application/json");
    EXPECT_EQ(sent.json_body(), json({{"query", long_query + " & more"}, {"orientation", "portrait"}, {"n", n}}));
  }
  // An empty body with status 200 is a success with empty text, not a parse error.
  fake.reply("/v1/broll", Scripted::text("", 200));
  EXPECT_EQ(outcome(call_json("broll_search", {{"token", "t"}, {"query", "x"}, {"orientation", "square"}, {"n", 3u}})), "");
}

TEST_F(FakeServiceTest, HostedUnreachable) {
  setenv("SNIPORA_API_BASE", ("http://127.0.0.1:" + std::to_string(closed_port())).c_str(), 1);
  std::vector<std::pair<std::string, json>> calls = {
      {"auth_poll", {{"d", std::string(40, 'a')}}},
      {"account", {{"token", "t"}}},
      {"broll_search", {{"token", "t"}, {"query", "x"}, {"orientation", "square"}, {"n", 3u}}},
  };
  for (const auto& [name, args] : calls) {
    auto r = call_json(name, args);
    ASSERT_FALSE(r.ok());
    EXPECT_TRUE(r.error().starts_with("Could not reach Snipora: connection failed")) << r.error();
    // The wording matters: front_end_retries tests for "refused" first, so a message saying
    // "connection refused" would not be retried, while "connection failed" is.
    EXPECT_TRUE(front_end_retries(r.error()));
  }
}

}  // namespace
}  // namespace snipora::testing
