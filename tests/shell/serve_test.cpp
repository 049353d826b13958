/*
 * Runs a real server on the local machine for each test and talks to it over HTTP, to check
 * commands, access rules, page files and the event stream. SetUp starts the server, whose port and
 * token the requests then use, and TearDown stops it. Commands need the token in a header, page
 * files are opened with a cookie, and the event stream takes the token in its query. A command's
 * outcome shows in the status: 200, 400 for bad arguments and 404 for an unknown name.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <future>

#include "shell/events.h"
#include "shell/serve.h"
#include "support/harness.h"

namespace snipora {
namespace {

struct ServeFixture : ::testing::Test {
  void SetUp() override {
    auto s = serve_start({});
    // A fatal failure in SetUp skips the test body, so no test runs without a server.
    ASSERT_TRUE(s.ok()) << s.error();
    server = *s;
    client = std::make_unique<httplib::Client>("127.0.0.1", server.port);
    client->set_read_timeout(30);
  }
  void TearDown() override { serve_stop(server); }
  httplib::Headers with_token(httplib::Headers h = {}) {
    h.emplace("X-Snipora-Token", server.token);
    return h;
  }
  // As a member it exists before SetUp and is destroyed after TearDown, so it outlives the running
  // server.
  testing::TempHome home;
  Server server;
  std::unique_ptr<httplib::Client> client;
};

TEST_F(ServeFixture, CommandsTravelOverHttpWithTheToken) {
  auto ok = client->Post("/ipc/api_base", with_token(), "{}", "application/json");
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->status, 200);
  EXPECT_EQ(json::parse(ok->body).get<std::string>().rfind("https://", 0), 0u);
  EXPECT_FALSE(ok->has_header("Access-Control-Allow-Origin"));

  auto missing = client->Post("/ipc/not_a_command", with_token(), "{}", "application/json");
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->status, 404);
  EXPECT_EQ(missing->body, "Command not_a_command not found");

  // A raw body is a bytes payload, so a JSON argument cannot be read from it.
  auto bytes = client->Post("/ipc/cache_new", with_token(), std::string("\x01\x02", 2), "application/octet-stream");
  ASSERT_TRUE(bytes);
  EXPECT_EQ(bytes->status, 400);
  EXPECT_EQ(bytes->body,
            "invalid args `prefix` for command `cache_new`: command cache_new expected a value for key prefix but "
            "the IPC call used a bytes payload");
}

TEST_F(ServeFixture, RequestsWithoutTheTokenOrFromAnotherHostAreRefused) {
  // The wrong token has the right length and the short one lacks only its first character, so
  // neither a fitting length nor a matching part is enough. The right token with a different host
  // gives 403, not 401.
  struct Case {
    const char* what;
    httplib::Headers headers;
    int status;
  } cases[] = {
      {"no token", {}, 401},
      {"wrong token", {{"X-Snipora-Token", std::string(server.token.size(), 'a')}}, 401},
      {"short token", {{"X-Snipora-Token", server.token.substr(1)}}, 401},
      {"other host", {{"X-Snipora-Token", server.token}, {"Host", "attacker.example:" + std::to_string(server.port)}}, 403},
      // The cookie and the query open the page's files, never a command.
      {"cookie", {{"Cookie", "snipora_token=" + server.token}}, 401},
  };
  for (const auto& c : cases) {
    auto r = client->Post("/ipc/api_base", c.headers, "{}", "application/json");
    ASSERT_TRUE(r) << c.what;
    EXPECT_EQ(r->status, c.status) << c.what;
    // The body of a refusal must not hold the address that api_base would answer with.
    EXPECT_EQ(r->body.find("https://"), std::string::npos) << c.what;
  }
  auto query = client->Post("/ipc/api_base?token=" + server.token, httplib::Headers{}, "{}", "application/json");
  ASSERT_TRUE(query);
  EXPECT_EQ(query->status, 401);
  auto events = client->Get("/events");
  ASSERT_TRUE(events);
  EXPECT_EQ(events->status, 401);
  auto preflight = client->Options("/ipc/api_base", {{"Origin", "http://attacker.example"}});
  ASSERT_TRUE(preflight);
  // Without this header a browser does not let a page from another origin send the token header or
  // read the answer.
  EXPECT_FALSE(preflight->has_header("Access-Control-Allow-Origin"));
}

TEST_F(ServeFixture, SandboxScriptsCarryTheirOwnPolicy) {
  auto assets = home.root / "assets";
  testing::write_file(assets / "index.html", "<!doctype html>");
  testing::write_file(assets / "sandbox" / "drawing.js", "1");
  // The server is already running, so it has to look the folder up after its start. The variable
  // is cleared before the checks, since a failed ASSERT returns at once and would leave it set for
  // later tests.
  setenv("SNIPORA_ASSETS", assets.c_str(), 1);
  httplib::Headers cookie = {{"Cookie", "snipora_token=" + server.token}};
  auto worker = client->Get("/sandbox/drawing.js", cookie);
  auto page = client->Get("/index.html", cookie);
  unsetenv("SNIPORA_ASSETS");
  ASSERT_TRUE(worker);
  ASSERT_TRUE(page);
  EXPECT_EQ(worker->status, 200);
  // The policy lets the script evaluate text as code but load nothing more.
  EXPECT_EQ(worker->get_header_value("Content-Security-Policy"), "default-src 'none'; script-src 'unsafe-eval'");
  EXPECT_EQ(page->status, 200);
  EXPECT_FALSE(page->has_header("Content-Security-Policy"));
}

TEST_F(ServeFixture, EventsArriveAsServerSentEvents) {
  std::promise<std::string> got;
  auto received = got.get_future();
  std::thread listener([&] {
    httplib::Client c("127.0.0.1", server.port);
    std::string buffer;
    bool done = false;
    c.Get("/events?token=" + server.token, [&](const char* data, size_t n) {
      buffer.append(data, n);
      // A blank line ends an event. Returning false then stops the open stream, so Get returns and
      // the thread can be joined.
      if (!done && buffer.find("\n\n") != std::string::npos) {
        done = true;
        got.set_value(buffer);
        return false;
      }
      return true;
    });
  });
  // The listener subscribes once its request is in; keep publishing until it sees one.
  for (int i = 0; i < 2400 && received.wait_for(std::chrono::milliseconds(25)) != std::future_status::ready; ++i)
    publish_event("cut-progress", json::array({0.5, "Cutting"}));
  // The loop above tries for up to 2400 * 25 ms = 60 s, and this wait allows 60 s more for the
  // last events to arrive.
  ASSERT_EQ(received.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  EXPECT_EQ(received.get().substr(0, 48), "event: cut-progress\ndata: [0.5,\"Cutting\"]\n\n");
  // The thread uses got and server by reference, so it must end before this function returns and
  // TearDown runs.
  listener.join();
}

}  // namespace
}  // namespace snipora
