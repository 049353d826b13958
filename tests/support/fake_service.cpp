/*
 * Runs an HTTP server on a loopback port in a background thread, records the GET and POST requests
 * it receives and answers them as the test has scripted. The test thread and the server's handler
 * threads meet in one State, whose mutex guards the records and the script tables. For a request,
 * handle() builds a RecordedRequest, stores it and picks a reply under the lock, then waits out
 * the delay and sends without holding it. Faults act on the raw socket, found by its port pair.
 * ServiceEnv copies the address of a running fake into environment variables, so the fake has to
 * be constructed first.
 */
#include "support/fake_service.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <deque>
#include <httplib.h>
#include <stdexcept>
#include <thread>

namespace snipora::testing {

// ---- recorded requests ----

std::string RecordedRequest::header(const std::string& name) const {
  auto it = headers.find(name);
  return it == headers.end() ? std::string() : it->second;
}
bool RecordedRequest::has_header(const std::string& name) const { return headers.count(name) > 0; }
// The first match in query order wins: "a=1&a=2" gives "1" for "a". A key sent without a value
// gives "" just like an absent one; has_param() tells the two apart.
std::string RecordedRequest::param(const std::string& name) const {
  for (const auto& [k, v] : params)
    if (k == name) return v;
  return {};
}
bool RecordedRequest::has_param(const std::string& name) const {
  for (const auto& [k, v] : params)
    if (k == name) return true;
  return false;
}
// The pointer leads into this record's own parts, so the record must outlive it. Keep the copy
// returned by last() in a variable before calling part() on it.
const RecordedRequest::Part* RecordedRequest::part(const std::string& name) const {
  for (const auto& p : parts)
    if (p.name == name) return &p;
  return nullptr;
}
// A multipart request leaves body empty, so this throws for it too; look at parts instead.
json RecordedRequest::json_body() const { return json::parse(body); }

// ---- scripted replies ----

Scripted Scripted::json_reply(const json& body, int status) {
  Scripted s;
  s.status = status;
  s.body = body.dump();
  return s;
}
Scripted Scripted::text(std::string body, int status, std::string content_type) {
  Scripted s;
  s.status = status;
  s.body = std::move(body);
  s.content_type = std::move(content_type);
  return s;
}
Scripted Scripted::error(int status, const std::string& message) {
  return json_reply({{"error", {{"message", message}}}}, status);
}
// Only the fault and the delay matter here: handle() waits, then closes the connection without
// sending the status or a body.
Scripted Scripted::stall_for(std::chrono::milliseconds how_long) {
  Scripted s;
  s.fault = Fault::stall;
  s.delay = how_long;
  return s;
}
Scripted Scripted::reset() {
  Scripted s;
  s.fault = Fault::reset;
  return s;
}
Scripted Scripted::close() {
  Scripted s;
  s.fault = Fault::close;
  return s;
}
// Marked as JSON although the text is normally incomplete, so the client meets a broken body under
// the content type it expects.
Scripted Scripted::cut_off(std::string partial_body, int status) {
  Scripted s = text(std::move(partial_body), status, "application/json");
  s.fault = Fault::cut_off;
  return s;
}
Scripted Scripted::redirect(const std::string& location, int status) {
  Scripted s = text("moved", status);
  s.headers.emplace_back("Location", location);
  return s;
}

json chat_completion(const std::string& content, const json& usage) {
  json j = {{"id", "chatcmpl-fake"},
            {"object", "chat.completion"},
            {"choices", json::array({{{"index", 0},
                                      {"message", {{"role", "assistant"}, {"content", content}}},
                                      {"finish_reason", "stop"}}})}};
  // Without usage the key is left out altogether rather than sent as null. The other builders with
  // a usage argument do the same.
  if (!usage.is_null()) j["usage"] = usage;
  return j;
}
json responses_reply(const std::string& output_text, const json& usage) {
  json j = {{"id", "resp-fake"},
            {"object", "response"},
            {"output", json::array({{{"type", "message"},
                                     {"role", "assistant"},
                                     {"content", json::array({{{"type", "output_text"}, {"text", output_text}}})}}})}};
  if (!usage.is_null()) j["usage"] = usage;
  return j;
}
json anthropic_message(const std::vector<std::string>& texts, const std::string& stop_reason) {
  // Starting from an explicit array makes an empty texts list come out as [] and not as null.
  json content = json::array();
  for (const auto& t : texts) content.push_back({{"type", "text"}, {"text", t}});
  return {{"id", "msg-fake"}, {"type", "message"}, {"role", "assistant"}, {"content", content}, {"stop_reason", stop_reason}};
}
json hosted_text(const std::string& text, const json& usage) {
  json j = {{"text", text}};
  if (!usage.is_null()) j["usage"] = usage;
  return j;
}
// The words and logprobs keys appear only when their vectors have entries, so speech_reply("") is
// just {"text":""}. Every logprob entry carries the same placeholder token "x".
json speech_reply(const std::string& text, const std::vector<FakeWord>& words, const std::vector<double>& logprobs) {
  json j = {{"text", text}};
  if (!words.empty()) {
    json w = json::array();
    for (const auto& x : words) w.push_back({{"word", x.word}, {"start", x.start}, {"end", x.end}});
    j["words"] = w;
  }
  if (!logprobs.empty()) {
    json l = json::array();
    for (double p : logprobs) l.push_back({{"token", "x"}, {"logprob", p}});
    j["logprobs"] = l;
  }
  return j;
}

// ---- the server ----

struct FakeService::State {
  httplib::Server server;
  std::thread thread;
  int port = 0;
  // Guards stopping, seen, queued, always and responders. The port needs no lock: it is written
  // before the server thread starts and only read afterwards.
  mutable std::mutex lock;
  // Signalled on destruction, to wake handlers that are still waiting out a scripted delay.
  std::condition_variable wake;
  bool stopping = false;
  std::vector<RecordedRequest> seen;
  std::map<std::string, std::deque<Scripted>> queued;
  std::map<std::string, Scripted> always;
  std::map<std::string, std::function<Scripted(const RecordedRequest&)>> responders;
};

namespace {

// Decodes form style: "a%20b+c" becomes "a b c". A percent sign without two hex digits after it is
// copied as it stands, so "50%" and "%zz" come out unchanged. Testing the digits first also keeps
// std::stoi from throwing.
std::string url_decode(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '+') {
      out += ' ';
    } else if (s[i] == '%' && i + 2 < s.size() && std::isxdigit((unsigned char)s[i + 1]) &&
               std::isxdigit((unsigned char)s[i + 2])) {
      out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// Splits first and decodes afterwards, so an escaped %26 or %3D inside a value is not taken for a
// separator. "a=1&&b&c=x=y" gives (a, 1), (b, ""), (c, x=y): empty pieces are skipped and only the
// first "=" divides a pair.
std::vector<std::pair<std::string, std::string>> split_query(const std::string& q) {
  std::vector<std::pair<std::string, std::string>> out;
  std::size_t i = 0;
  while (i <= q.size() && !q.empty()) {
    std::size_t amp = q.find('&', i);
    if (amp == std::string::npos) amp = q.size();
    std::string pair = q.substr(i, amp - i);
    if (!pair.empty()) {
      auto eq = pair.find('=');
      if (eq == std::string::npos)
        out.emplace_back(url_decode(pair), "");
      else
        out.emplace_back(url_decode(pair.substr(0, eq)), url_decode(pair.substr(eq + 1)));
    }
    i = amp + 1;
    if (amp == q.size()) break;
  }
  return out;
}

// Matches the whole path exactly. The model replies carry "{}" as their text, so code that parses
// the answer as JSON gets an empty object. The table is built once, on the first call.
Scripted default_reply(const std::string& path) {
  static const std::map<std::string, json> known = {
      {"/v1/chat/completions", chat_completion("{}")},
      {"/openai/v1/chat/completions", chat_completion("{}")},
      {"/api/v1/chat/completions", chat_completion("{}")},
      {"/v1/responses", responses_reply("{}")},
      {"/v1/messages", anthropic_message({"{}"})},
      {"/v1/chat", hosted_text("{}")},
      {"/v1/audio/transcriptions", speech_reply("")},
      {"/v1/transcribe", speech_reply("")},
      {"/v1/search", {{"photos", json::array()}}},
      {"/videos/search", {{"videos", json::array()}}},
      {"/api/", {{"hits", json::array()}}},
      {"/api/videos/", {{"hits", json::array()}}},
      {"/auth/poll", {{"state", "waiting"}}},
      {"/v1/account", json::object()},
      {"/v1/broll", {{"items", json::array()}}},
  };
  auto it = known.find(path);
  if (it != known.end()) return Scripted::json_reply(it->second);
  // The path goes into the message, so a test that forgot a script can see which path was asked
  // for.
  return Scripted::error(404, "no scripted reply for " + path);
}

// The connected socket of this request, found by its two ports.
int find_socket(int local_port, int remote_port) {
  // Walks the process's own descriptor table, because the handler is given port numbers but no
  // descriptor. This relies on Linux's /proc.
  DIR* d = opendir("/proc/self/fd");
  if (!d) return -1;
  int found = -1;
  while (dirent* e = readdir(d)) {
    int fd = std::atoi(e->d_name);
    // Passes over the standard streams, and also "." and "..", which atoi turns into 0.
    if (fd <= 2) continue;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode)) continue;
    sockaddr_in local{}, peer{};
    socklen_t n1 = sizeof local, n2 = sizeof peer;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &n1) != 0 || local.sin_family != AF_INET) continue;
    // The listening socket has the same local port but no peer, so it drops out here.
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &n2) != 0) continue;
    // The order of the two ports matters. When the client runs in this same process, its end of
    // the connection is in the table too, with the ports the other way round; comparing local with
    // local picks the server's end.
    if (ntohs(local.sin_port) == local_port && ntohs(peer.sin_port) == remote_port) {
      found = fd;
      break;
    }
  }
  closedir(d);
  return found;
}

// Ends the connection under the server's feet: the fd number is swapped for an
// unconnected socket (so the server's own later close stays harmless) and the real
// socket goes away, with an RST when `reset`.
void drop_connection(int local_port, int remote_port, bool reset) {
  int fd = find_socket(local_port, remote_port);
  // When the socket is not found nothing is dropped, and the client gets the 500 that handle()
  // sets.
  if (fd < 0) return;
  if (reset) {
    // Lingering switched on with a time of zero makes the close discard unsent data and send an
    // RST instead of the normal FIN.
    linger l{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
  }
  // dup2 closes the real socket and refills its number in one step. The number is at no moment
  // free, so another thread cannot be given it and then lose its file to the server's later close.
  int junk = ::socket(AF_INET, SOCK_STREAM, 0);
  if (junk < 0) return;
  ::dup2(junk, fd);
  ::close(junk);
}

// Runs on the server's worker threads, possibly several at once. The reader is null for GET and
// set for POST, where the body has not been read yet and must be pulled in here.
void handle(FakeService::State* st, const httplib::Request& req, httplib::Response& res,
            const httplib::ContentReader* reader) {
  RecordedRequest r;
  r.method = req.method;
  r.path = req.path;
  auto q = req.target.find('?');
  if (q != std::string::npos) r.query = req.target.substr(q + 1);
  r.params = split_query(r.query);
  for (const auto& [k, v] : req.headers) r.headers.emplace(k, v);
  if (reader) {
    if (req.is_multipart_form_data()) {
      (*reader)(
          [&](const httplib::MultipartFormData& file) {
            // Opens a new part with empty content; the chunks that follow belong to it until the
            // next part begins.
            r.parts.push_back({file.name, file.filename, file.content_type, {}});
            return true;
          },
          [&](const char* data, size_t n) {
            if (!r.parts.empty()) r.parts.back().content.append(data, n);
            return true;
          });
    } else {
      (*reader)([&](const char* data, size_t n) {
        r.body.append(data, n);
        return true;
      });
    }
  } else {
    r.body = req.body;
  }

  Scripted s;
  {
    // Recording and choosing share one critical section, so parallel requests to a path take
    // queued replies in the same order in which they appear in seen.
    std::lock_guard<std::mutex> g(st->lock);
    st->seen.push_back(r);
    // Indexing creates an empty queue for a path that was never scripted, which then falls through
    // to the next choices.
    auto& queue = st->queued[r.path];
    if (!queue.empty()) {
      s = std::move(queue.front());
      queue.pop_front();
    } else if (auto fn = st->responders.find(r.path); fn != st->responders.end()) {
      // The responder is called with the lock held. It must not call back into the FakeService,
      // whose methods take the same non-recursive mutex, and responders run one at a time.
      s = fn->second(r);
    } else if (auto it = st->always.find(r.path); it != st->always.end()) {
      // Copied, not moved, because the same reply has to serve later requests as well.
      s = it->second;
    } else {
      s = default_reply(r.path);
    }
  }
  // Applies to every kind of reply, not just stalls. The wait releases the mutex, so other
  // requests go on being served, and it ends early once stopping is set.
  if (s.delay.count() > 0) {
    std::unique_lock<std::mutex> g(st->lock);
    st->wake.wait_for(g, s.delay, [st] { return st->stopping; });
  }
  switch (s.fault) {
    case Scripted::Fault::stall:
    // By now a stall has had its wait, so it ends exactly as a close does. The 500 set below goes
    // to the swapped-in socket and does not reach the client.
    case Scripted::Fault::close:
      drop_connection(st->port, req.remote_port, false);
      res.status = 500;
      return;
    case Scripted::Fault::reset:
      drop_connection(st->port, req.remote_port, true);
      res.status = 500;
      return;
    case Scripted::Fault::cut_off: {
      res.status = s.status;
      // The provider runs after this function has returned and s is gone, so the body is kept
      // alive through a shared pointer.
      auto body = std::make_shared<std::string>(s.body);
      // A body of 4 bytes is announced as 9. The extra one keeps the announced length above the
      // real one even for an empty body: 0 bytes are announced as 1.
      res.set_content_provider(body->size() * 2 + 1, s.content_type.c_str(),
                               [body](size_t, size_t, httplib::DataSink& sink) {
                                 sink.write(body->data(), body->size());
                                 return false;  // the connection ends short of the announced length
                               });
      return;
    }
    case Scripted::Fault::none:
      break;
  }
  res.status = s.status;
  for (const auto& [k, v] : s.headers) res.set_header(k.c_str(), v);
  res.set_content(s.body, s.content_type.c_str());
}

}  // namespace

FakeService::FakeService() : state_(std::make_shared<State>()) {
  // The handlers capture a plain pointer. A shared one stored inside the server would make State
  // own itself and never be released; the destructor joins the thread before State goes.
  State* st = state_.get();
  st->server.Get(".*", [st](const httplib::Request& req, httplib::Response& res) { handle(st, req, res, nullptr); });
  st->server.Post(".*", [st](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) {
    handle(st, req, res, &reader);
  });
  // One request per connection, so a dropped connection hits only the request it was scripted for.
  st->server.set_keep_alive_max_count(1);
  // Binding happens here and not in the thread, so the port is known when the constructor returns.
  st->port = st->server.bind_to_any_port("127.0.0.1");
  if (st->port <= 0) throw std::runtime_error("the fake service could not bind");
  st->thread = std::thread([st] { st->server.listen_after_bind(); });
  // stop() before the loop runs would be lost and the join would hang.
  while (!st->server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// The order matters: delayed handlers are released first, then the server is told to stop, then
// its thread is joined. Without the wake-up, the join would last as long as the longest running
// stall.
FakeService::~FakeService() {
  {
    std::lock_guard<std::mutex> g(state_->lock);
    state_->stopping = true;
  }
  state_->wake.notify_all();
  state_->server.stop();
  if (state_->thread.joinable()) state_->thread.join();
}

std::string FakeService::base() const { return "http://127.0.0.1:" + std::to_string(state_->port); }
int FakeService::port() const { return state_->port; }

// May be called while the server is running. The path must equal the request's path without its
// query.
void FakeService::reply(const std::string& path, Scripted s) {
  std::lock_guard<std::mutex> g(state_->lock);
  state_->queued[path].push_back(std::move(s));
}
// Replaces an earlier reply for the same path, whereas reply() adds to a queue.
void FakeService::reply_always(const std::string& path, Scripted s) {
  std::lock_guard<std::mutex> g(state_->lock);
  state_->always[path] = std::move(s);
}
void FakeService::respond_with(const std::string& path, std::function<Scripted(const RecordedRequest&)> fn) {
  std::lock_guard<std::mutex> g(state_->lock);
  state_->responders[path] = std::move(fn);
}
// Returns a copy, a snapshot that later requests do not change.
std::vector<RecordedRequest> FakeService::requests() const {
  std::lock_guard<std::mutex> g(state_->lock);
  return state_->seen;
}
std::vector<RecordedRequest> FakeService::requests_to(const std::string& path) const {
  std::lock_guard<std::mutex> g(state_->lock);
  std::vector<RecordedRequest> out;
  for (const auto& r : state_->seen)
    if (r.path == path) out.push_back(r);
  return out;
}
std::size_t FakeService::count() const {
  std::lock_guard<std::mutex> g(state_->lock);
  return state_->seen.size();
}
RecordedRequest FakeService::last() const {
  std::lock_guard<std::mutex> g(state_->lock);
  if (state_->seen.empty()) throw std::runtime_error("the fake service got no request");
  return state_->seen.back();
}
// The server keeps running on the same port. A request already in its delay still sends the reply
// it has picked.
void FakeService::clear() {
  std::lock_guard<std::mutex> g(state_->lock);
  state_->seen.clear();
  state_->queued.clear();
  state_->always.clear();
  state_->responders.clear();
}

// ---- environment ----

namespace {
const char* const kBaseVariables[] = {"SNIPORA_OPENAI_BASE",  "SNIPORA_ANTHROPIC_BASE", "SNIPORA_GROQ_BASE",
                                      "SNIPORA_OPENROUTER_BASE", "SNIPORA_PEXELS_BASE", "SNIPORA_PIXABAY_BASE",
                                      "SNIPORA_API_BASE"};
}

// Changes the environment of the whole process, so create it before starting threads that read
// these variables.
ServiceEnv::ServiceEnv(const FakeService& fake) {
  auto set = [this](const char* name, const std::string& value) {
    const char* old = std::getenv(name);
    // The old value is copied before setenv, which may invalidate the pointer. An unset variable
    // is stored as nullopt, so that it can be unset again instead of becoming empty.
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    setenv(name, value.c_str(), 1);
  };
  for (const char* name : kBaseVariables) set(name, fake.base());
  set("SNIPORA_STOCK_PICTURE_PREFIXES", fake.base() + "/pictures/");
  set("SNIPORA_STOCK_FILE_PREFIXES", fake.base() + "/files/");
}

ServiceEnv::~ServiceEnv() {
  // Undone in reverse, so if a name were saved twice its oldest value would be the one that
  // remains.
  for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
    if (it->second)
      setenv(it->first.c_str(), it->second->c_str(), 1);
    else
      unsetenv(it->first.c_str());
  }
}

int closed_port() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free one, which getsockname then reports. The socket is bound
  // but never listens, and the port is not reserved after the close, so use it soon.
  a.sin_port = 0;
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t n = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
  int port = ntohs(a.sin_port);
  ::close(fd);
  return port;
}

}  // namespace snipora::testing
