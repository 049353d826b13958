// The native file chooser behind pickFiles.
#include <memory>

#include "platform/linux/desktop/shell.h"

namespace snipora::desktop {
namespace {

// What on_response needs once open_file_dialog has returned: where to send the answer, and whether
// the page expects a list or a single path.
struct DialogJob {
  std::function<void(Reply)> done;
  bool multiple = false;
};

void on_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  // Takes back the job that open_file_dialog allocated, so it is freed on every way out. This
  // holds because the dialog is shown once and answers once.
  std::unique_ptr<DialogJob> job(static_cast<DialogJob*>(data));
  json answer = nullptr;
  if (response == GTK_RESPONSE_ACCEPT) {
    json paths = json::array();
    GSList* files = gtk_file_chooser_get_files(GTK_FILE_CHOOSER(dialog));
    for (GSList* f = files; f; f = f->next) {
      // A chosen file without a local path, such as one on a remote mount, gives null here and is
      // left out.
      if (gchar* p = g_file_get_path(G_FILE(f->data))) {
        paths.push_back(p);
        g_free(p);
      }
    }
    g_slist_free_full(files, g_object_unref);
    // With multiple set even one file is answered as an array; without it the bare path is sent. A
    // cancelled dialog, or one with no usable path, leaves the answer null.
    if (!paths.empty()) answer = job->multiple ? paths : paths[0];
  }
  g_object_unref(dialog);
  job->done(Answer(answer));
}

std::string text_of(const json& o, const char* key) {
  return o.is_object() && o.contains(key) && o[key].is_string() ? o[key].get<std::string>() : std::string();
}

}  // namespace

void open_file_dialog(const json& options, std::function<void(Reply)> done) {
  bool multiple = options.is_object() && options.value("multiple", false);
  bool directory = options.is_object() && options.value("directory", false);
  std::string title = text_of(options, "title");
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
      title.empty() ? nullptr : title.c_str(), GTK_WINDOW(gtk_widget_get_toplevel(GTK_WIDGET(main_view()))),
      directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr);
  gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(dialog), multiple);
  if (options.is_object() && options.contains("filters") && options["filters"].is_array()) {
    for (const auto& f : options["filters"]) {
      GtkFileFilter* filter = gtk_file_filter_new();
      gtk_file_filter_set_name(filter, text_of(f, "name").c_str());
      if (f.is_object() && f.contains("extensions") && f["extensions"].is_array())
        for (const auto& ext : f["extensions"]) {
          if (!ext.is_string()) continue;
          // Extensions match in any case.
          std::string pattern = "*.";
          // Each letter becomes a two-case set, while digits and signs stay as they are: "mp4"
          // gives "*.[mM][pP]4".
          for (char c : ext.get<std::string>()) {
            char lo = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            char up = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            pattern += lo == up ? std::string(1, c) : std::string("[") + lo + up + "]";
          }
          gtk_file_filter_add_pattern(filter, pattern.c_str());
        }
      gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(dialog), filter);
    }
  }
  // The job outlives this call: the dialog is shown without blocking, and on_response frees both
  // the job and the dialog reference created above.
  auto* job = new DialogJob{std::move(done), multiple};
  g_signal_connect(dialog, "response", G_CALLBACK(on_response), job);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

}  // namespace snipora::desktop
