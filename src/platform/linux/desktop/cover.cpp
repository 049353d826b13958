// The window's own frame: the app's background and mark, drawn by GTK over what the web view
// draws, from the moment the window maps until the page says it has painted. On a first start
// the web view's software GL compiles its shaders before it shows anything (many seconds on a
// busy machine); the window is not left blank meanwhile. It is drawn in the view's own draw
// handler, not by a widget on top: a view that is covered counts as hidden and never paints.
#include "platform/app_config.h"
#include "platform/linux/desktop/shell.h"
#include "shell/assets.h"

namespace snipora::desktop {
namespace {

GtkWidget* g_view_widget = nullptr;
bool g_covering = false;
GdkPixbuf* g_mark = nullptr;

constexpr int kMarkSize = 96;
// Never longer than this after the page has loaded, even if it does not say it painted.
constexpr guint kLongestCoverSeconds = 30;

GdkPixbuf* load_mark() {
  auto svg = find_asset("/brand/Mark-Dark.svg");
  if (!svg) return nullptr;
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  gdk_pixbuf_loader_set_size(loader, kMarkSize, kMarkSize);
  bool ok = gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(svg->body.data()), svg->body.size(), nullptr);
  ok = gdk_pixbuf_loader_close(loader, nullptr) && ok;
  GdkPixbuf* mark = ok ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
  if (mark) g_object_ref(mark);
  g_object_unref(loader);
  return mark;
}

gboolean draw_cover(GtkWidget* widget, cairo_t* cr, gpointer) {
  if (!g_covering) return FALSE;
  cairo_set_source_rgb(cr, config::kBackground[0], config::kBackground[1], config::kBackground[2]);
  cairo_paint(cr);
  if (g_mark) {
    int w = gtk_widget_get_allocated_width(widget), h = gtk_widget_get_allocated_height(widget);
    gdk_cairo_set_source_pixbuf(cr, g_mark, (w - gdk_pixbuf_get_width(g_mark)) / 2.0, (h - gdk_pixbuf_get_height(g_mark)) / 2.0);
    cairo_paint(cr);
  }
  return TRUE;
}

gboolean cover_timed_out(gpointer) {
  remove_cover();
  return G_SOURCE_REMOVE;
}

}  // namespace

void cover_view(GtkWidget* view) {
  g_mark = load_mark();
  g_view_widget = view;
  g_covering = true;
  g_signal_connect_after(view, "draw", G_CALLBACK(draw_cover), nullptr);
}

void remove_cover() {
  if (!g_covering) return;
  g_covering = false;
  if (g_mark) g_object_unref(g_mark);
  g_mark = nullptr;
  gtk_widget_queue_draw(g_view_widget);
}

void cover_page_loaded() {
  if (g_covering) g_timeout_add_seconds(kLongestCoverSeconds, cover_timed_out, nullptr);
}

}  // namespace snipora::desktop
