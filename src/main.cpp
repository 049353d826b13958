// snipora: the native core. `snipora` opens the desktop window; `snipora --serve [--port N]`
// serves the same commands and front end on 127.0.0.1 for browser tests and headless use.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/desktop.h"
#include "shell/dispatch.h"
#include "shell/events.h"
#include "shell/serve.h"
#include "shell/startup.h"

namespace {

int run_serve(int argc, char** argv) {
  snipora::ServeOptions options;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--port") == 0) options.port = std::atoi(argv[i + 1]);
  if (const char* t = std::getenv("SNIPORA_SERVE_TOKEN")) options.token = t;
  snipora::set_app_handle(snipora::broadcasting_app_handle());
  (void)snipora::setup_hook();
  auto server = snipora::serve_start(options);
  if (!server) {
    std::fprintf(stderr, "snipora: %s\n", server.error().c_str());
    return 1;
  }
  std::printf("snipora serving on http://127.0.0.1:%d/?token=%s\n", server->port, server->token.c_str());
  std::fflush(stdout);
  snipora::serve_wait(*server);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // A companion child that dies must not take the app down with it.
  std::signal(SIGPIPE, SIG_IGN);
  snipora::remember_command_line(argc, argv);
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--serve") == 0) return run_serve(argc, argv);
  return snipora::platform::run_desktop(argc, argv);
}
