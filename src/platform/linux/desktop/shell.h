#pragma once
// Pieces of the desktop shell shared between its files (GTK main thread unless noted).
#include <webkit2/webkit2.h>

#include <functional>
#include <map>
#include <string>

#include "shell/call.h"

namespace snipora::desktop {

inline constexpr const char* kAppOrigin = "app://localhost";
inline constexpr const char* kAppPrefix = "app://localhost/";

WebKitWebView* main_view();

// Runs `fn` on the GTK main thread (at once when already there).
void on_main_thread(std::function<void()> fn);

// Whether a scheme request comes from the app's own page in the main window.
bool from_app_page(WebKitURISchemeRequest* req);

// One answer to a scheme request; Content-Type goes into the header map too, so fetch()
// sees it.
void respond(WebKitURISchemeRequest* req, int status, const std::string& mime, std::string body,
             const std::map<std::string, std::string>& headers = {});
void respond_stream(WebKitURISchemeRequest* req, int status, const std::string& mime, GInputStream* in,
                    gint64 length, const std::map<std::string, std::string>& headers);

// Registers the app, ipc, localfile and zqmedia schemes on the context.
void register_schemes(WebKitWebContext* ctx);
// The content-security policy of the app's pages (needs the media endpoint's origin).
std::string content_policy();

// The loopback endpoint that media elements read local files from.
struct MediaEndpoint {
  int port = 0;
  std::string base;  // "http://127.0.0.1:PORT/TOKEN/"
};
bool start_media_endpoint();
const MediaEndpoint& media_endpoint();

// Local files with HTTP byte ranges, for the schemes and the loopback endpoint.
bool reachable_path(const std::string& path);
std::string media_mime(const std::string& path);

// Native file dialog; answers null (cancelled), a path, or a list of paths.
void open_file_dialog(const json& options, std::function<void(Reply)> done);

// The framework-level calls that the shell answers itself (dialogs, updater, smoke).
bool handle_plugin_call(WebKitURISchemeRequest* req, const std::string& command, const json& args,
                        const std::string& body);

// Events to the page: evaluated as a script on the main thread.
AppHandle page_app_handle();
void emit_to_page(const std::string& event, const json& payload);

// Drag and drop of files onto the web view.
void connect_drag_drop(GtkWidget* view);
void deliver_dropped_uris(const std::vector<std::string>& uris, double x, double y);

// The window's own frame over the web view until the page has painted (cover.cpp).
void cover_view(GtkWidget* view);
void remove_cover();
void cover_page_loaded();

// The updater step of the setup hook.
Status register_updater();

// Test mode: SNIPORA_SMOKE_DIR set. With SNIPORA_SMOKE_RELOADS set, a web process that ends
// is reloaded as in a normal run and the driver runs again in the reloaded page.
bool smoke_mode();
bool smoke_reloads();
// In test mode every request of the app's schemes is written to <smoke dir>/requests.log with
// its origin and whether it came from the main view, another view or none (a worker).
void log_smoke_request(WebKitURISchemeRequest* req, const char* scheme);
void smoke_page_loaded();
bool handle_smoke_call(WebKitURISchemeRequest* req, const std::string& command, const json& args,
                       const std::string& body);

void answer_reply(WebKitURISchemeRequest* req, const Reply& reply);

}  // namespace snipora::desktop
