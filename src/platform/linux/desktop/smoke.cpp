// Test mode (SNIPORA_SMOKE_DIR): once the page has loaded, a driver script given by
// SNIPORA_SMOKE_SCRIPT runs in it; it can ask for a simulated file drop and hands in its
// report, after which the window is photographed and the program ends.
#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/linux/desktop/shell.h"

namespace snipora::desktop {
namespace {

std::string smoke_dir() {
  const char* d = std::getenv("SNIPORA_SMOKE_DIR");
  return d ? d : "";
}

gboolean give_up(gpointer) {
  std::fprintf(stderr, "snipora smoke: no report from the page in time\n");
  std::_Exit(3);
}

void snapshot_done(GObject* view, GAsyncResult* res, gpointer) {
  GError* err = nullptr;
  cairo_surface_t* surface = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(view), res, &err);
  int rc = 0;
  if (!surface) {
    std::fprintf(stderr, "snipora smoke: snapshot failed: %s\n", err ? err->message : "?");
    rc = 5;
  } else {
    std::string png = smoke_dir() + "/create-screen.png";
    if (cairo_surface_write_to_png(surface, png.c_str()) != CAIRO_STATUS_SUCCESS) rc = 5;
    cairo_surface_destroy(surface);
  }
  if (err) g_error_free(err);
  std::fflush(nullptr);
  std::_Exit(rc);
}

}  // namespace

bool smoke_mode() { return !smoke_dir().empty(); }

void smoke_page_loaded() {
  static bool started = false;
  if (started) return;
  started = true;
  const char* script_path = std::getenv("SNIPORA_SMOKE_SCRIPT");
  std::ifstream in(script_path ? script_path : "");
  std::stringstream script;
  script << in.rdbuf();
  if (script.str().empty()) {
    std::fprintf(stderr, "snipora smoke: no driver script\n");
    std::_Exit(2);
  }
  g_timeout_add_seconds(60, give_up, nullptr);
  webkit_web_view_evaluate_javascript(main_view(), script.str().c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

bool handle_smoke_call(WebKitURISchemeRequest* req, const std::string& command, const json& args) {
  if (command == "plugin/smoke/drop") {
    std::vector<std::string> uris;
    if (args.contains("uris") && args["uris"].is_array())
      for (const auto& u : args["uris"])
        if (u.is_string()) uris.push_back(u.get<std::string>());
    answer_reply(req, Answer(json(nullptr)));
    deliver_dropped_uris(uris, 100, 100);
    return true;
  }
  if (command == "plugin/smoke/report") {
    std::ofstream(smoke_dir() + "/report.json") << args.dump(2);
    answer_reply(req, Answer(json(nullptr)));
    webkit_web_view_get_snapshot(main_view(), WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
                                 snapshot_done, nullptr);
    return true;
  }
  return false;
}

}  // namespace snipora::desktop
