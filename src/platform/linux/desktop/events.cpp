// Events from the core to the page, and files dropped on the window.
#include <cstring>

#include "platform/linux/desktop/shell.h"
#include "shell/dispatch.h"

namespace snipora::desktop {
namespace {

// True from the first motion of outside files until a drop is delivered or a leave is told, so
// drag-enter goes out once per drag.
bool g_dragging = false;
// The waiting leave timer, or 0 for none. tell_leave zeroes it because GLib drops the source when
// that callback returns, and the id must not be removed again.
guint g_leave_timer = 0;

// Paths on disk need not be valid UTF-8. The replace handler puts U+FFFD for bad bytes, where dump
// would otherwise throw.
std::string js_json(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

// Files from outside reach the page as the core's drag events; drags that start inside the
// page stay the web view's own.
bool files_from_outside(GtkWidget* view, GdkDragContext* context) {
  GtkWidget* source = gtk_drag_get_source_widget(context);
  if (source == view) return false;
  for (GList* t = gdk_drag_context_list_targets(context); t; t = t->next)
    if (GDK_POINTER_TO_ATOM(t->data) == gdk_atom_intern_static_string("text/uri-list")) return true;
  return false;
}

gboolean on_drag_motion(GtkWidget* view, GdkDragContext* context, gint x, gint y, guint time, gpointer) {
  if (!files_from_outside(view, context)) return FALSE;
  // Motion soon after a leave means the drag goes on, so the page is told neither the leave nor a
  // second enter.
  if (g_leave_timer) {
    g_source_remove(g_leave_timer);
    g_leave_timer = 0;
  }
  gdk_drag_status(context, GDK_ACTION_COPY, time);
  json payload = {{"paths", json::array()}, {"position", {{"x", x}, {"y", y}}}};
  if (!g_dragging) {
    g_dragging = true;
    app_handle().emit("drag-enter", payload);
  }
  app_handle().emit("drag-over", payload);
  return TRUE;
}

// GTK sends a leave right before every drop: the leave is told only when no drop follows.
gboolean tell_leave(gpointer) {
  g_leave_timer = 0;
  if (g_dragging) {
    g_dragging = false;
    app_handle().emit("drag-leave", json::object());
  }
  return G_SOURCE_REMOVE;
}

void on_drag_leave(GtkWidget*, GdkDragContext*, guint, gpointer) {
  // The 80 ms leave on_drag_drop time to cancel the timer when this leave is the one that comes
  // before a drop.
  if (g_dragging && !g_leave_timer) g_leave_timer = g_timeout_add(80, tell_leave, nullptr);
}

gboolean on_drag_drop(GtkWidget* widget, GdkDragContext* context, gint, gint, guint time, gpointer) {
  if (!files_from_outside(widget, context)) return FALSE;
  if (g_leave_timer) {
    g_source_remove(g_leave_timer);
    g_leave_timer = 0;
  }
  // The paths are not known yet; they arrive in on_drag_data_received, and g_dragging stays true
  // until then.
  gtk_drag_get_data(widget, context, gdk_atom_intern_static_string("text/uri-list"), time);
  return TRUE;
}

void on_drag_data_received(GtkWidget* widget, GdkDragContext* context, gint x, gint y, GtkSelectionData* data, guint,
                           guint time, gpointer) {
  if (!files_from_outside(widget, context)) return;
  std::vector<std::string> uris;
  if (gchar** list = gtk_selection_data_get_uris(data)) {
    for (gchar** u = list; *u; ++u) uris.emplace_back(*u);
    g_strfreev(list);
  }
  // This handler runs before the web view's own. Stopping the signal keeps the view from taking
  // the same data and finishing the drag a second time.
  g_signal_stop_emission_by_name(widget, "drag-data-received");
  gtk_drag_finish(context, !uris.empty(), FALSE, time);
  deliver_dropped_uris(uris, x, y);
}

}  // namespace

void emit_to_page(const std::string& event, const json& payload) {
  // The guard drops the event while the page has not yet defined its receiver.
  std::string script = "window.__sniporaEvent&&window.__sniporaEvent(" + js_json(event) + "," + js_json(payload) + ");";
  // The script is copied into the closure, so events may be sent from any thread; the view is
  // looked up on the main thread when the script runs.
  on_main_thread([script] {
    if (WebKitWebView* view = main_view())
      webkit_web_view_evaluate_javascript(view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
  });
}

AppHandle page_app_handle() {
  AppHandle h;
  h.sink = std::make_shared<std::function<void(const std::string&, const json&)>>(
      [](const std::string& name, const json& payload) { emit_to_page(name, payload); });
  return h;
}

void deliver_dropped_uris(const std::vector<std::string>& uris, double x, double y) {
  g_dragging = false;
  json paths = json::array();
  for (const auto& uri : uris) {
    gchar* path = g_filename_from_uri(uri.c_str(), nullptr, nullptr);
    if (path) paths.push_back(path);
    g_free(path);
  }
  // The page has already been told of a drag-enter. When no URI names a local file, a leave closes
  // that drag for it.
  if (paths.empty()) {
    app_handle().emit("drag-leave", json::object());
    return;
  }
  app_handle().emit("drag-drop", {{"paths", paths}, {"position", {{"x", x}, {"y", y}}}});
}

void connect_drag_drop(GtkWidget* view) {
  g_signal_connect(view, "drag-motion", G_CALLBACK(on_drag_motion), nullptr);
  g_signal_connect(view, "drag-leave", G_CALLBACK(on_drag_leave), nullptr);
  g_signal_connect(view, "drag-drop", G_CALLBACK(on_drag_drop), nullptr);
  g_signal_connect(view, "drag-data-received", G_CALLBACK(on_drag_data_received), nullptr);
}

}  // namespace snipora::desktop
