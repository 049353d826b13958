// The desktop run: the main window "main" with its web view, the schemes, the command
// bridge and the setup hook, then the GTK event loop.
#include <pthread.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/app_config.h"
#include "platform/bridge_origin.h"
#include "platform/desktop.h"
#include "platform/linux/desktop/shell.h"
#include "shell/assets.h"
#include "shell/dispatch.h"
#include "shell/startup.h"

namespace snipora::desktop {
namespace {

WebKitWebView* g_view = nullptr;

constexpr int kMaxReloads = 3;
constexpr const char* kStoppedTooOften = "The window stopped working several times.";
constexpr const char* kStoppedDetail = "Your projects are saved. Start Snipora again to go on.";

// Settings the web process must see before it starts (measured on WebKitGTK 2.50).
// WebKit's AudioData.copyTo ends the web process on the planar floats of avdec_aac and on
// any one-channel buffer (whichever decoder made it, so the page hands mono to the core);
// faad answers interleaved samples and goes first, avdec_aac_fixed stays as a fallback. For
// MP3 the web view takes the MPEG-1 layer 1 decoder unless mpg123 outranks it. libaom's AV1
// encoder asserts. SharedArrayBuffer exists only with the JSC option. Ranks given in the
// environment come last, so they win.
void prepare_environment() {
  std::string ranks = "avdec_aac:NONE,faad:264,mpg123audiodec:264,av1enc:NONE";
  if (const char* own = std::getenv("GST_PLUGIN_FEATURE_RANK"); own && *own) ranks += std::string(",") + own;
  setenv("GST_PLUGIN_FEATURE_RANK", ranks.c_str(), 1);
  setenv("JSC_useSharedArrayBuffer", "1", 1);
}

// What the run needs of the application configuration, built on its own thread.
struct AppContext {
  std::string title;
  std::string start_url;
  bool built = false;
};

void* build_context(void* out) {
  auto* ctx = static_cast<AppContext*>(out);
  try {
    ctx->title = config::kWindowTitle;
    ctx->start_url = std::string(kAppPrefix) + config::kWindowPage;
    ctx->built = true;
  } catch (...) {
    ctx->built = false;
  }
  return nullptr;
}

AppContext generated_context() {
  AppContext ctx;
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 8u * 1024u * 1024u);
  pthread_t thread;
  if (pthread_create(&thread, &attr, build_context, &ctx) != 0) {
    std::fprintf(stderr, "snipora: unable to create thread with 8MiB stack\n");
    std::abort();
  }
  pthread_setname_np(thread, "generated_context");
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
  if (!ctx.built) {
    std::fprintf(stderr, "snipora: the application context could not be built\n");
    std::exit(101);
  }
  return ctx;
}

WebKitFeature* find_feature(WebKitFeatureList* list, const char* id) {
  for (gsize i = 0; i < webkit_feature_list_get_length(list); ++i) {
    WebKitFeature* f = webkit_feature_list_get(list, i);
    if (std::strcmp(webkit_feature_get_identifier(f), id) == 0) return f;
  }
  return nullptr;
}

// The 2D canvases the compositor draws on are rastered on the CPU either way here (Mesa's
// software GL stands in for a GPU under X without one); with acceleration on, every frame also
// travels to and from GL textures: the compositor measured about three times slower so (50 against
// 18 frames per second at 1080p). SNIPORA_HARDWARE_ACCELERATION
// (always, on-demand, never) overrides it for measurements.
WebKitHardwareAccelerationPolicy acceleration_policy() {
  const char* v = std::getenv("SNIPORA_HARDWARE_ACCELERATION");
  if (v && std::strcmp(v, "always") == 0) return WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS;
  if (v && std::strcmp(v, "on-demand") == 0) return WEBKIT_HARDWARE_ACCELERATION_POLICY_ON_DEMAND;
  return WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER;
}

std::string page_globals() {
  // WebKitGTK's AudioData.copyTo corrupts the heap on a one-channel buffer, whichever decoder
  // made it: mono sound is decoded by the core.
  json g = {{"media", media_endpoint().base}, {"unsafeSounds", json::array({"*/1"})}};
  return "window.__SNIPORA__ = Object.freeze(" + g.dump() + ");";
}

// Only the app's own pages are shown; everything else is refused (links go through open_url).
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  auto* nav = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(nav);
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && uri && std::strncmp(uri, kAppPrefix, std::strlen(kAppPrefix)) == 0)
    webkit_policy_decision_use(decision);
  else
    webkit_policy_decision_ignore(decision);
  return TRUE;
}

// The microphone for spoken requests, asked by the app's own page; every other permission
// (camera, screen, location, notifications...) is denied.
gboolean on_permission_request(WebKitWebView* view, WebKitPermissionRequest* request, gpointer) {
  platform::CaptureRequest r;
  if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) {
    auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
    r.user_media = true;
    r.audio = webkit_user_media_permission_is_for_audio_device(media);
    r.video = webkit_user_media_permission_is_for_video_device(media);
    r.display = webkit_user_media_permission_is_for_display_device(media);
  }
  r.main_view = view == g_view;
  const char* uri = webkit_web_view_get_uri(view);
  r.page_uri = uri ? uri : "";
  if (platform::capture_allowed(r))
    webkit_permission_request_allow(request);
  else
    webkit_permission_request_deny(request);
  return TRUE;
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  cover_page_loaded();
  if (smoke_mode()) smoke_page_loaded();
}

void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer) {
  std::fprintf(stderr, "snipora: the web process ended (reason %d)\n", static_cast<int>(reason));
  if (smoke_mode() && !smoke_reloads()) std::_Exit(4);
  // A page that keeps crashing its web process is not reloaded for ever. The page finds
  // what it was doing in its session storage, which the reload keeps.
  static int reloads = 0;
  if (++reloads <= kMaxReloads) {
    webkit_web_view_reload(view);
    return;
  }
  if (smoke_mode()) std::_Exit(4);
  GtkWidget* win = gtk_widget_get_toplevel(GTK_WIDGET(view));
  GtkWidget* dialog = gtk_message_dialog_new(GTK_IS_WINDOW(win) ? GTK_WINDOW(win) : nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR,
                                             GTK_BUTTONS_CLOSE, "%s", kStoppedTooOften);
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", kStoppedDetail);
  gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
  gtk_widget_destroy(win);
}

// The page runs inside the app: the web view's own context menu, zoom keys and
// throttling are not wanted.
gboolean on_key_press(GtkWidget*, GdkEventKey* event, gpointer) {
  if ((event->state & GDK_CONTROL_MASK) &&
      (event->keyval == GDK_KEY_plus || event->keyval == GDK_KEY_minus || event->keyval == GDK_KEY_equal ||
       event->keyval == GDK_KEY_0 || event->keyval == GDK_KEY_KP_Add || event->keyval == GDK_KEY_KP_Subtract))
    return TRUE;
  return FALSE;
}

// The window's 32 x 32 icon, drawn from the front end's own icon.
void set_window_icon(GtkWindow* win) {
  auto svg = find_asset("/icon.svg");
  if (!svg) return;
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  gdk_pixbuf_loader_set_size(loader, 32, 32);
  bool ok = gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(svg->body.data()), svg->body.size(), nullptr);
  ok = gdk_pixbuf_loader_close(loader, nullptr) && ok;
  if (GdkPixbuf* icon = ok ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr) gtk_window_set_icon(win, icon);
  g_object_unref(loader);
}

gboolean run_setup(gpointer) {
  if (auto updater = register_updater(); !updater) {
    std::fprintf(stderr, "snipora: %s\n", updater.error().c_str());
    std::exit(1);
  }
  (void)snipora::setup_hook();
  return G_SOURCE_REMOVE;
}

void on_destroy(GtkWidget*, gpointer) {
  std::fflush(nullptr);
  // Closing the window ends the application; command work still running goes with it.
  std::_Exit(0);
}

}  // namespace

WebKitWebView* main_view() { return g_view; }

int run(int argc, char** argv) {
  prepare_environment();
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "snipora: no display to open the window on (start with --serve to use a browser)\n");
    return 1;
  }
  if (!start_media_endpoint()) {
    std::fprintf(stderr, "snipora: could not listen on 127.0.0.1 for local media\n");
    return 1;
  }
  AppContext app = generated_context();

  WebKitWebContext* ctx = webkit_web_context_new();
  register_schemes(ctx);
  set_app_handle(page_app_handle());

  WebKitSettings* settings = webkit_settings_new();
  g_object_set(settings, "enable-webgl", TRUE, "enable-webaudio", TRUE, "media-playback-requires-user-gesture", FALSE,
               "enable-developer-extras", std::getenv("SNIPORA_DEVTOOLS") ? TRUE : FALSE,
               "enable-back-forward-navigation-gestures", FALSE, "enable-page-cache", FALSE,
               "javascript-can-open-windows-automatically", FALSE, nullptr);
  webkit_settings_set_hardware_acceleration_policy(settings, acceleration_policy());
  if (smoke_mode()) g_object_set(settings, "enable-write-console-messages-to-stdout", TRUE, nullptr);
  WebKitFeatureList* features = webkit_settings_get_all_features();
  if (WebKitFeature* f = find_feature(features, "AllowWebGLInWorkers")) webkit_settings_set_feature_enabled(settings, f, TRUE);
  else std::fprintf(stderr, "snipora: this web view has no WebGL in workers\n");
  webkit_feature_list_unref(features);
  // Spoken requests record the microphone (on_permission_request grants it to the app's page
  // only). Test runs have no microphone: the web view's own stand-in device answers there.
  g_object_set(settings, "enable-media-stream", TRUE, "enable-mock-capture-devices", smoke_mode() ? TRUE : FALSE, nullptr);

  WebKitUserContentManager* ucm = webkit_user_content_manager_new();
  // Touching GStreamer before the page does avoids a crash when VideoEncoder comes first.
  std::string start_script = page_globals() + "document.createElement('video').canPlayType('video/mp4');";
  WebKitUserScript* us = webkit_user_script_new(start_script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(ucm, us);
  webkit_user_script_unref(us);

  // Without ALLOW the AudioContext stays suspended until a gesture.
  WebKitWebsitePolicies* policies = webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr);
  g_view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", ctx, "settings", settings,
                                        "user-content-manager", ucm, "website-policies", policies, nullptr));
  GdkRGBA bg{config::kBackground[0], config::kBackground[1], config::kBackground[2], 1.0};
  webkit_web_view_set_background_color(g_view, &bg);
  g_signal_connect(g_view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
  g_signal_connect(g_view, "load-changed", G_CALLBACK(on_load_changed), nullptr);
  g_signal_connect(g_view, "permission-request", G_CALLBACK(on_permission_request), nullptr);
  g_signal_connect(g_view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), nullptr);
  g_signal_connect(g_view, "key-press-event", G_CALLBACK(on_key_press), nullptr);
  connect_drag_drop(GTK_WIDGET(g_view));
  // The app's frame shows at once; the page takes over once it has painted.
  cover_view(GTK_WIDGET(g_view));

  GtkWidget* win = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_widget_set_name(win, config::kWindowLabel);
  gtk_window_set_role(GTK_WINDOW(win), config::kWindowLabel);
  gtk_window_set_title(GTK_WINDOW(win), app.title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(win), config::kWindowWidth, config::kWindowHeight);
  GdkGeometry geometry{};
  geometry.min_width = config::kWindowMinWidth;
  geometry.min_height = config::kWindowMinHeight;
  gtk_window_set_geometry_hints(GTK_WINDOW(win), nullptr, &geometry, GDK_HINT_MIN_SIZE);
  set_window_icon(GTK_WINDOW(win));
  gtk_container_add(GTK_CONTAINER(win), GTK_WIDGET(g_view));
  g_signal_connect(win, "destroy", G_CALLBACK(on_destroy), nullptr);
  gtk_widget_show_all(win);
  gtk_window_present(GTK_WINDOW(win));

  webkit_web_view_load_uri(g_view, app.start_url.c_str());
  g_idle_add(run_setup, nullptr);
  gtk_main();
  return 0;
}

}  // namespace snipora::desktop

namespace snipora::platform {
int run_desktop(int argc, char** argv) { return desktop::run(argc, argv); }
}  // namespace snipora::platform
