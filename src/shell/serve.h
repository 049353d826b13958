#pragma once
// Loopback serve mode: the command dispatcher and the front end over HTTP on 127.0.0.1,
// for browser tests and headless use. Every request must carry the per-run token
// (header X-Snipora-Token, cookie snipora_token, or ?token=), and commands under /ipc/ the
// header; no CORS is granted.
#include <memory>
#include <string>

#include "common/result.h"

namespace snipora {

struct ServeOptions {
  int port = 0;       // 0: any free port
  std::string token;  // empty: a random one
};

struct ServeState;  // the running server
struct Server {
  std::shared_ptr<ServeState> state;
  int port = 0;
  std::string token;
};

// Binds to 127.0.0.1 and serves on a thread of its own.
Result<Server> serve_start(const ServeOptions& options);
void serve_stop(Server& server);
// Blocks until the server stops.
void serve_wait(Server& server);

std::string random_token();

}  // namespace snipora
