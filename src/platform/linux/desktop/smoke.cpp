// Test mode (SNIPORA_SMOKE_DIR): once the page has loaded, a driver script given by
// SNIPORA_SMOKE_SCRIPT runs in it; it can ask for a file to be dragged onto the window or for
// the web process to be ended, and hands in its report, after which the window is
// photographed and the program ends.
#include <cairo.h>
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/linux/desktop/shell.h"

// Xlib's Status macro would shadow the result type.
#include <gdk/gdkx.h>
#undef Status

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

// Whether a snapshot holds one colour only: the page has not painted (yet).
bool flat(cairo_surface_t* surface) {
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  int stride = cairo_image_surface_get_stride(surface);
  if (!data || w <= 0 || h <= 0) return true;
  auto first = *reinterpret_cast<const std::uint32_t*>(data);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < w; ++x)
      if (row[x] != first) return false;
  }
  return true;
}

void take_snapshot();

// A report with "waitForPaint" is photographed once the window shows more than one colour: a
// busy machine may need a few frames for the last screen change to paint. A page that never
// paints is photographed blank after a minute, and the check fails on it. Other reports are
// photographed as they stand.
bool wait_for_paint = false;

void snapshot_done(GObject* view, GAsyncResult* res, gpointer) {
  static int tries = 0;
  GError* err = nullptr;
  cairo_surface_t* surface = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(view), res, &err);
  if (wait_for_paint && surface && flat(surface) && ++tries < 600) {
    cairo_surface_destroy(surface);
    g_timeout_add(100, [](gpointer) -> gboolean { return take_snapshot(), G_SOURCE_REMOVE; }, nullptr);
    return;
  }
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

void take_snapshot() {
  webkit_web_view_get_snapshot(main_view(), WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
                               snapshot_done, nullptr);
}

// A real drag and drop: a small window of our own offers the file as text/uri-list and
// the X server's test extension moves the pointer from it onto the web view.
struct FakeInput {
  int (*motion)(Display*, int, int, int, unsigned long) = nullptr;
  int (*button)(Display*, unsigned int, int, unsigned long) = nullptr;
  int (*key)(Display*, unsigned int, int, unsigned long) = nullptr;
};

Result<FakeInput> fake_input() {
  void* lib = dlopen("libXtst.so.6", RTLD_NOW);
  if (!lib) return fail("the X test extension library is missing");
  FakeInput in;
  in.motion = reinterpret_cast<decltype(in.motion)>(dlsym(lib, "XTestFakeMotionEvent"));
  in.button = reinterpret_cast<decltype(in.button)>(dlsym(lib, "XTestFakeButtonEvent"));
  in.key = reinterpret_cast<decltype(in.key)>(dlsym(lib, "XTestFakeKeyEvent"));
  if (!in.motion || !in.button || !in.key) return fail("the X test extension library is incomplete");
  return in;
}

// How long the page has to hand in its report: SNIPORA_SMOKE_SECONDS, 600 unless set. It
// only bounds a run that hangs; whole-road drivers on a busy machine take minutes.
guint report_limit_seconds() {
  const char* v = std::getenv("SNIPORA_SMOKE_SECONDS");
  long n = v ? std::strtol(v, nullptr, 10) : 0;
  return n > 0 ? static_cast<guint>(n) : 600;
}

// Answers the next file dialog once it is on screen, as a user would: Cancel, or a file
// chosen and Open. Acting on the dialog itself (not through typed keys) keeps the check
// free of window focus and timing, which Xvfb without a window manager leaves loose.
struct DialogAnswer {
  std::string pick;  // empty: cancel
  bool chosen = false;
};

gboolean answer_dialog_step(gpointer user) {
  auto* answer = static_cast<DialogAnswer*>(user);
  GList* all = gtk_window_list_toplevels();
  GtkWidget* dialog = nullptr;
  for (GList* w = all; w && !dialog; w = w->next)
    if (GTK_IS_FILE_CHOOSER_DIALOG(w->data) && gtk_widget_get_mapped(GTK_WIDGET(w->data))) dialog = GTK_WIDGET(w->data);
  g_list_free(all);
  if (!dialog) return G_SOURCE_CONTINUE;
  if (answer->pick.empty()) {
    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
  } else {
    auto* chooser = GTK_FILE_CHOOSER(dialog);
    if (!answer->chosen) {
      gtk_file_chooser_select_filename(chooser, answer->pick.c_str());
      answer->chosen = true;
    }
    // The dialog selects once it has read the folder; Open with nothing selected does nothing.
    gchar* now = gtk_file_chooser_get_filename(chooser);
    bool ready = now && answer->pick == now;
    g_free(now);
    if (!ready) return G_SOURCE_CONTINUE;
    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  }
  delete answer;
  return G_SOURCE_REMOVE;
}

// Types keys (key names as GDK knows them, or single ASCII characters) into whatever has
// the focus, one press and release every 30 ms.
struct TypeRun {
  FakeInput input;
  Display* display;
  std::vector<std::pair<guint, bool>> keys;  // hardware keycode, needs shift
  std::size_t at = 0;
};

gboolean type_step(gpointer user) {
  auto* run = static_cast<TypeRun*>(user);
  if (run->at >= run->keys.size()) {
    delete run;
    return G_SOURCE_REMOVE;
  }
  auto [code, shift] = run->keys[run->at++];
  static guint shift_code = 0;
  if (!shift_code) {
    GdkKeymapKey* k = nullptr;
    gint n = 0;
    if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_display_get_default()), GDK_KEY_Shift_L, &k, &n) && n > 0)
      shift_code = k[0].keycode;
    g_free(k);
  }
  if (shift) run->input.key(run->display, shift_code, True, 0);
  run->input.key(run->display, code, True, 0);
  run->input.key(run->display, code, False, 0);
  if (shift) run->input.key(run->display, shift_code, False, 0);
  gdk_display_flush(gdk_display_get_default());
  return G_SOURCE_CONTINUE;
}

Status start_typing(const json& keys) {
  GdkDisplay* gdisplay = gdk_display_get_default();
  if (!GDK_IS_X11_DISPLAY(gdisplay)) return fail("not an X display");
  auto input = fake_input();
  if (!input) return input.take_error();
  auto* run = new TypeRun{*input, gdk_x11_display_get_xdisplay(gdisplay), {}, 0};
  GdkKeymap* map = gdk_keymap_get_for_display(gdisplay);
  auto add = [&](guint keyval) -> bool {
    GdkKeymapKey* k = nullptr;
    gint n = 0;
    if (!gdk_keymap_get_entries_for_keyval(map, keyval, &k, &n) || n == 0) return false;
    run->keys.emplace_back(k[0].keycode, k[0].level == 1);
    g_free(k);
    return true;
  };
  for (const auto& item : keys) {
    if (!item.is_string()) continue;
    std::string text = item.get<std::string>();
    guint named = gdk_keyval_from_name(text.c_str());
    bool ok = text.size() > 1 && named != GDK_KEY_VoidSymbol ? add(named) : true;
    if (text.size() == 1 || named == GDK_KEY_VoidSymbol)
      for (unsigned char c : text) ok = ok && c < 0x80 && add(gdk_unicode_to_keyval(c));
    if (!ok) {
      delete run;
      return fail("cannot type " + text);
    }
  }
  g_timeout_add(30, type_step, run);
  return ok_status();
}

struct DragRun {
  FakeInput input;
  Display* display = nullptr;
  GtkWidget* source = nullptr;
  std::string uri;
  int step = 0;
  int from_x = 0, from_y = 0, to_x = 0, to_y = 0;
};

void on_drag_data_get(GtkWidget*, GdkDragContext*, GtkSelectionData* data, guint, guint, gpointer user) {
  auto* run = static_cast<DragRun*>(user);
  const gchar* uris[] = {run->uri.c_str(), nullptr};
  gtk_selection_data_set_uris(data, const_cast<gchar**>(uris));
}

gboolean drag_step(gpointer user) {
  auto* run = static_cast<DragRun*>(user);
  constexpr int kSteps = 30;
  int s = run->step++;
  if (s == 0) {
    run->input.motion(run->display, -1, run->from_x, run->from_y, 0);
  } else if (s == 1) {
    run->input.button(run->display, 1, True, 0);
  } else if (s < kSteps + 2) {
    double t = static_cast<double>(s - 1) / kSteps;
    run->input.motion(run->display, -1, run->from_x + static_cast<int>((run->to_x - run->from_x) * t),
                      run->from_y + static_cast<int>((run->to_y - run->from_y) * t), 0);
  } else if (s == kSteps + 2) {
    run->input.button(run->display, 1, False, 0);
  } else {
    gdk_display_flush(gdk_display_get_default());
    return G_SOURCE_REMOVE;
  }
  gdk_display_flush(gdk_display_get_default());
  return G_SOURCE_CONTINUE;
}

Status start_real_drag(const std::string& uri) {
  static DragRun* run = nullptr;
  if (run) return fail("a drag is already running");
  GdkDisplay* gdisplay = gdk_display_get_default();
  if (!GDK_IS_X11_DISPLAY(gdisplay)) return fail("not an X display");
  auto input = fake_input();
  if (!input) return input.take_error();
  run = new DragRun();
  run->input = *input;
  run->display = gdk_x11_display_get_xdisplay(gdisplay);
  run->uri = uri;

  GtkWidget* win = gtk_window_new(GTK_WINDOW_POPUP);
  GtkWidget* box = gtk_event_box_new();
  gtk_container_add(GTK_CONTAINER(win), box);
  gtk_window_move(GTK_WINDOW(win), 1190, 10);
  gtk_window_resize(GTK_WINDOW(win), 80, 80);
  GtkTargetEntry target{const_cast<gchar*>("text/uri-list"), 0, 0};
  gtk_drag_source_set(box, GDK_BUTTON1_MASK, &target, 1, GDK_ACTION_COPY);
  g_signal_connect(box, "drag-data-get", G_CALLBACK(on_drag_data_get), run);
  gtk_widget_show_all(win);
  run->source = win;
  run->from_x = 1230;
  run->from_y = 50;
  GtkAllocation a;
  gtk_widget_get_allocation(GTK_WIDGET(main_view()), &a);
  gint ox = 0, oy = 0;
  gdk_window_get_origin(gtk_widget_get_window(GTK_WIDGET(main_view())), &ox, &oy);
  run->to_x = ox + a.width / 2;
  run->to_y = oy + a.height / 2;
  g_timeout_add(300, [](gpointer user) -> gboolean {
    g_timeout_add(40, drag_step, user);
    return G_SOURCE_REMOVE;
  }, run);
  return ok_status();
}

}  // namespace

bool smoke_mode() { return !smoke_dir().empty(); }

void log_smoke_request(WebKitURISchemeRequest* req, const char* scheme) {
  SoupMessageHeaders* h = webkit_uri_scheme_request_get_http_headers(req);
  const char* origin = h ? soup_message_headers_get_one(h, "Origin") : nullptr;
  WebKitWebView* view = webkit_uri_scheme_request_get_web_view(req);
  const char* path = webkit_uri_scheme_request_get_path(req);
  const char* method = webkit_uri_scheme_request_get_http_method(req);
  std::ofstream(smoke_dir() + "/requests.log", std::ios::app)
      << scheme << ' ' << (method ? method : "?") << ' ' << (path ? path : "") << " origin=" << (origin ? origin : "-")
      << " view=" << (!view ? "none" : view == main_view() ? "main" : "other") << '\n';
}

bool smoke_reloads() { return smoke_mode() && std::getenv("SNIPORA_SMOKE_RELOADS") != nullptr; }

// The driver runs once per page: after a reload it runs again, told which run it is
// (window.__SNIPORA_SMOKE_RUN__, 1 first).
void smoke_page_loaded() {
  static int runs = 0;
  if (runs > 0 && !smoke_reloads()) return;
  const char* script_path = std::getenv("SNIPORA_SMOKE_SCRIPT");
  std::ifstream in(script_path ? script_path : "");
  std::stringstream driver;
  driver << in.rdbuf();
  if (driver.str().empty()) {
    std::fprintf(stderr, "snipora smoke: no driver script\n");
    std::_Exit(2);
  }
  if (++runs == 1) g_timeout_add_seconds(report_limit_seconds(), give_up, nullptr);
  std::string script = "window.__SNIPORA_SMOKE_RUN__ = " + std::to_string(runs) + ";\n" + driver.str();
  webkit_web_view_evaluate_javascript(main_view(), script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

bool handle_smoke_call(WebKitURISchemeRequest* req, const std::string& command, const json& args,
                       const std::string& body) {
  if (command == "plugin/smoke/echo") {
    std::uint32_t h = 0x811c9dc5u;
    for (unsigned char c : body) h = (h ^ c) * 0x01000193u;
    answer_reply(req, Answer(json{{"length", body.size()}, {"fnv", h}}));
    return true;
  }
  if (command == "plugin/smoke/drag") {
    std::string uri = args.value("uri", "");
    auto started = start_real_drag(uri);
    answer_reply(req, started ? Reply(Answer(json(nullptr))) : Reply(started.take_error()));
    return true;
  }
  if (command == "plugin/smoke/dialog") {
    g_timeout_add(30, answer_dialog_step, new DialogAnswer{args.value("pick", "")});
    answer_reply(req, Answer(json(nullptr)));
    return true;
  }
  if (command == "plugin/smoke/type") {
    auto started = start_typing(args.value("keys", json::array()));
    answer_reply(req, started ? Reply(Answer(json(nullptr))) : Reply(started.take_error()));
    return true;
  }
  if (command == "plugin/smoke/crash") {
    answer_reply(req, Answer(json(nullptr)));
    g_idle_add([](gpointer) -> gboolean {
      webkit_web_view_terminate_web_process(main_view());
      return G_SOURCE_REMOVE;
    }, nullptr);
    return true;
  }
  if (command == "plugin/smoke/report") {
    std::ofstream(smoke_dir() + "/report.json") << args.dump(2);
    answer_reply(req, Answer(json(nullptr)));
    wait_for_paint = args.value("waitForPaint", false);
    take_snapshot();
    return true;
  }
  return false;
}

}  // namespace snipora::desktop
