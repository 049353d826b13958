#pragma once
// A fake of every outside service on 127.0.0.1, for tests.
//
//   snipora::testing::FakeService fake;          // listens on a free port
//   snipora::testing::ServiceEnv env(fake);      // points every SNIPORA_*_BASE at it
//   fake.reply("/v1/chat/completions", Scripted::json_reply(chat_completion("{\"a\":1}")));
//   ... run the code under test ...
//   auto sent = fake.last();                     // what arrived: method, path, headers, body
//   EXPECT_EQ(sent.header("Authorization"), "Bearer k");
//
// Every service has its own paths, so one fake serves them all at once:
//   OpenAI        /v1/chat/completions, /v1/responses, /v1/audio/transcriptions
//   Groq          /openai/v1/chat/completions
//   OpenRouter    /api/v1/chat/completions
//   Anthropic     /v1/messages
//   hosted        /v1/chat, /v1/transcribe, /auth/poll, /v1/account, /v1/broll
//   Pexels        /v1/search, /videos/search
//   Pixabay       /api/, /api/videos/
//   pictures      /pictures/... (stock previews; ServiceEnv accepts this prefix)
//
// Replies: reply(path, s) queues s for the next request to that path (first in, first
// out); once the queue is empty, respond_with(path, fn) answers by looking at the
// request (handy when worker threads upload in any order), else reply_always(path, s).
// An unscripted known path gets a well-formed empty answer of its service; any other
// path gets 404.
// Faults: Scripted::stall_for (say nothing for a while, then close), reset (RST, no
// reply), close (EOF, no reply), cut_off (status and half the body, then close), a
// status with any body, a body that is not JSON.
// Multipart uploads are recorded part by part (RecordedRequest::parts), in order.
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "shell/call.h"

namespace snipora::testing {

struct RecordedRequest {
  struct Part {
    std::string name;
    std::string filename;
    std::string content_type;
    std::string content;
  };
  std::string method;
  std::string path;   // without the query
  std::string query;  // raw query text after "?", "" when none
  std::vector<std::pair<std::string, std::string>> params;  // decoded query pairs, in order
  Headers headers;    // names match without regard to case; a header sent with an
                      // empty value is not recorded (the server library drops it)
  std::string body;   // raw body; empty for multipart (see parts)
  std::vector<Part> parts;

  std::string header(const std::string& name) const;  // "" when absent
  bool has_header(const std::string& name) const;
  std::string param(const std::string& name) const;   // "" when absent
  bool has_param(const std::string& name) const;
  const Part* part(const std::string& name) const;    // nullptr when absent
  json json_body() const;                             // throws when the body is not JSON
};

struct Scripted {
  enum class Fault { none, stall, reset, close, cut_off };
  int status = 200;
  std::string body;
  std::string content_type = "application/json";
  std::vector<std::pair<std::string, std::string>> headers;
  Fault fault = Fault::none;
  std::chrono::milliseconds delay{0};  // wait before answering (for stall: before closing)

  static Scripted json_reply(const json& body, int status = 200);
  static Scripted text(std::string body, int status = 200, std::string content_type = "text/plain");
  static Scripted error(int status, const std::string& message);  // {"error":{"message":...}}
  static Scripted stall_for(std::chrono::milliseconds how_long);
  static Scripted reset();
  static Scripted close();
  static Scripted cut_off(std::string partial_body, int status = 200);  // announces twice the length
  static Scripted redirect(const std::string& location, int status = 302);
};

// Reply bodies in each service's own form.
json chat_completion(const std::string& content, const json& usage = nullptr);
json responses_reply(const std::string& output_text, const json& usage = nullptr);
json anthropic_message(const std::vector<std::string>& texts, const std::string& stop_reason = "end_turn");
json hosted_text(const std::string& text, const json& usage = nullptr);
struct FakeWord {
  std::string word;
  double start = 0;
  double end = 0;
};
json speech_reply(const std::string& text, const std::vector<FakeWord>& words = {},
                  const std::vector<double>& logprobs = {});

class FakeService {
 public:
  FakeService();
  ~FakeService();
  FakeService(const FakeService&) = delete;
  FakeService& operator=(const FakeService&) = delete;

  std::string base() const;  // "http://127.0.0.1:<port>"
  int port() const;

  void reply(const std::string& path, Scripted s);
  void reply_always(const std::string& path, Scripted s);
  void respond_with(const std::string& path, std::function<Scripted(const RecordedRequest&)> fn);

  std::vector<RecordedRequest> requests() const;  // every request, in arrival order
  std::vector<RecordedRequest> requests_to(const std::string& path) const;
  std::size_t count() const;
  RecordedRequest last() const;  // throws when nothing arrived
  void clear();                  // forgets requests and scripts

  struct State;

 private:
  std::shared_ptr<State> state_;
};

// Sets the base-address variables of every service (and the accepted stock picture
// prefix "<base>/pictures/") to the fake for its lifetime, restoring them afterwards.
class ServiceEnv {
 public:
  explicit ServiceEnv(const FakeService& fake);
  ~ServiceEnv();
  ServiceEnv(const ServiceEnv&) = delete;
  ServiceEnv& operator=(const ServiceEnv&) = delete;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// A port on 127.0.0.1 where nothing listens (for "connection refused").
int closed_port();

}  // namespace snipora::testing
