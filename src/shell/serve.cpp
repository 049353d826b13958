#include "shell/serve.h"

#include <httplib.h>
#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <future>
#include <thread>

#include "shell/assets.h"
#include "shell/dispatch.h"
#include "shell/events.h"
#include "shell/media.h"

namespace snipora {

struct ServeState {
  httplib::Server http;
  std::thread thread;
};

namespace {

bool same_secret(const std::string& a, const std::string& b) {
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string cookie_value(const httplib::Request& req, const std::string& name) {
  std::string cookies = req.get_header_value("Cookie");
  std::size_t pos = 0;
  while (pos < cookies.size()) {
    std::size_t end = cookies.find(';', pos);
    if (end == std::string::npos) end = cookies.size();
    std::string part = cookies.substr(pos, end - pos);
    while (!part.empty() && part.front() == ' ') part.erase(0, 1);
    if (part.rfind(name + "=", 0) == 0) return part.substr(name.size() + 1);
    pos = end + 1;
  }
  return "";
}

// Commands need the token header: a cookie or a query rides along with any request the
// browser makes for the page's origin, also one from a drawing program that got loose.
bool authorised(const httplib::Request& req, const std::string& token) {
  if (same_secret(req.get_header_value("X-Snipora-Token"), token)) return true;
  if (req.path.rfind("/ipc/", 0) == 0) return false;
  if (same_secret(cookie_value(req, "snipora_token"), token)) return true;
  return req.has_param("token") && same_secret(req.get_param_value("token"), token);
}

// Only our own origin: a page elsewhere must not drive the core through the browser.
bool local_host(const httplib::Request& req, int port) {
  std::string host = req.get_header_value("Host");
  std::string p = ":" + std::to_string(port);
  return host == "127.0.0.1" + p || host == "localhost" + p;
}

void answer(httplib::Response& res, Reply reply) {
  if (!reply.ok()) {
    res.status = 400;
    res.set_content(reply.error(), "text/plain; charset=utf-8");
    return;
  }
  Answer& a = *reply;
  if (a.is_bytes()) {
    // Sent from the answer itself: a stored document runs to tens of megabytes, and the
    // server's own body would take two copies of it.
    auto body = std::make_shared<Bytes>(std::move(std::get<1>(a.value)));
    res.set_content_provider(body->size(), "application/octet-stream", [body](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
      return sink.write(reinterpret_cast<const char*>(body->data()) + offset, length);
    });
  } else {
    // With a charset the server leaves answers uncompressed: browsers ask for brotli, which
    // takes minutes on a document of tens of megabytes, for nothing on loopback.
    res.set_content(a.as_json().dump(-1, ' ', false, json::error_handler_t::replace), "application/json; charset=utf-8");
  }
}

void handle_command(const httplib::Request& req, httplib::Response& res) {
  Call call;
  call.name = req.matches[1];
  for (const auto& [k, v] : req.headers) call.headers.emplace(k, v);
  std::string type = req.get_header_value("Content-Type");
  if (type.rfind("application/json", 0) == 0) {
    json args = json::parse(req.body, nullptr, false);
    if (args.is_discarded()) {
      res.status = 400;
      res.set_content("the arguments are not JSON", "text/plain; charset=utf-8");
      return;
    }
    call.payload = std::move(args);
  } else if (req.body.empty() && type.empty()) {
    call.payload = json::object();
  } else {
    call.payload = Bytes(req.body.begin(), req.body.end());
  }
  auto done = std::make_shared<std::promise<Reply>>();
  auto result = done->get_future();
  call.respond = [done](Reply r) { done->set_value(std::move(r)); };
  std::string name = call.name;
  if (!dispatch_command(std::move(call))) {
    res.status = 404;
    res.set_content("Command " + name + " not found", "text/plain; charset=utf-8");
    return;
  }
  answer(res, result.get());
}

// Local media under /media/<percent-encoded path>, as the web view's media scheme serves it.
void handle_media(const httplib::Request& req, httplib::Response& res) {
  MediaRequest media;
  const std::string& target = req.target.empty() ? req.path : req.target;  // still percent-encoded
  media.uri = target.substr(std::string_view("/media").size());
  for (const auto& [k, v] : req.headers) media.headers.emplace(k, v);
  // The answer is already the window the range asked for; the server must not cut it again.
  const_cast<httplib::Request&>(req).ranges.clear();
  MediaResponse out = serve_media(media);
  res.status = out.status;
  std::string type = "application/octet-stream";
  for (const auto& [k, v] : out.headers) {
    if (k == "Content-Type") type = v;
    // Same origin here: no permissive CORS, and the server writes the length itself.
    else if (k != "Content-Length" && k != "Access-Control-Allow-Origin") res.set_header(k, v);
  }
  res.set_content(std::string(out.body.begin(), out.body.end()), type);
}

void handle_events(const httplib::Request&, httplib::Response& res) {
  auto sub = subscribe_events();
  res.set_header("Cache-Control", "no-store");
  res.set_chunked_content_provider(
      "text/event-stream",
      [sub, idle = 0](size_t, httplib::DataSink& sink) mutable {
        // Short waits so a stopping server is not held up by a quiet stream.
        auto ev = next_event(sub, std::chrono::milliseconds(250));
        if (!ev && ++idle < 60) return sink.is_writable();
        idle = 0;
        std::string chunk = ev ? "event: " + ev->name + "\ndata: " + ev->payload + "\n\n" : ": keep-alive\n\n";
        return sink.write(chunk.data(), chunk.size());
      },
      [sub](bool) { unsubscribe_events(sub); });
}

}  // namespace

std::string random_token() {
  unsigned char raw[24];
  if (RAND_bytes(raw, sizeof raw) != 1) throw std::runtime_error("no random source");
  static const char* hex = "0123456789abcdef";
  std::string t;
  for (unsigned char c : raw) t += hex[c >> 4], t += hex[c & 15];
  return t;
}

Result<Server> serve_start(const ServeOptions& options) {
  auto state = std::make_shared<ServeState>();
  Server server;
  server.state = state;
  server.token = options.token.empty() ? random_token() : options.token;
  auto& http = state->http;
  // Long commands hold their request thread; give them room.
  http.new_task_queue = [] { return new httplib::ThreadPool(64); };
  http.set_payload_max_length(1ull << 31);
  http.set_read_timeout(600);
  http.set_write_timeout(600);
  // Without it every request after the first on a kept-alive connection waits out the
  // peer's delayed acknowledgement (about 40 ms).
  http.set_tcp_nodelay(true);

  std::string token = server.token;
  auto port_ref = std::make_shared<int>(0);
  http.set_pre_routing_handler([token, port_ref](const httplib::Request& req, httplib::Response& res) {
    if (!local_host(req, *port_ref)) {
      res.status = 403;
      res.set_content("forbidden host", "text/plain");
      return httplib::Server::HandlerResponse::Handled;
    }
    if (!authorised(req, token)) {
      res.status = 401;
      res.set_content("missing or wrong token", "text/plain");
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
  http.Post(R"(/ipc/([a-zA-Z0-9_]+))", handle_command);
  http.Get("/events", handle_events);
  http.Get(R"(/media/[\s\S]*)", handle_media);
  http.Get(R"(/.*)", [token](const httplib::Request& req, httplib::Response& res) {
    auto asset = find_asset(req.path);
    if (!asset) {
      res.status = 404;
      res.set_content("not found", "text/plain");
      return;
    }
    if (req.path == "/" || req.path == "/index.html")
      res.set_header("Set-Cookie", "snipora_token=" + token + "; Path=/; HttpOnly; SameSite=Strict");
    if (sandbox_asset(req.path)) {
      res.set_header("Content-Security-Policy", kSandboxPolicy);
      res.set_header("X-Content-Type-Options", "nosniff");
    }
    res.set_content(asset->body, asset->mime);
  });

  int port = options.port > 0 ? (http.bind_to_port("127.0.0.1", options.port) ? options.port : -1)
                              : http.bind_to_any_port("127.0.0.1");
  if (port <= 0) return fail("Could not listen on 127.0.0.1");
  *port_ref = port;
  server.port = port;
  state->thread = std::thread([state] { state->http.listen_after_bind(); });
  return server;
}

void serve_stop(Server& server) {
  if (!server.state) return;
  server.state->http.stop();
  if (server.state->thread.joinable()) server.state->thread.join();
}

void serve_wait(Server& server) {
  if (server.state && server.state->thread.joinable()) server.state->thread.join();
}

}  // namespace snipora
