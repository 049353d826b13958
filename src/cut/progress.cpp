/*
 * Packs a fraction and a text into a small JSON array and sends it to the app as a named event.
 * The words sink goes through emit_words_progress to emit_progress, which checks the name before
 * anything is sent. Failures, including exceptions from the send, come back as a status that the
 * words path ignores, so a lost update does not stop the work.
 */
#include "cut/progress.h"

#include <cmath>

namespace snipora::cut {
namespace {

// Event names: ASCII letters, digits, "-", "/", ":" and "_", not empty.
bool valid_event_name(const std::string& name) {
  if (name.empty()) return false;
  for (unsigned char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
              c == '/' || c == ':' || c == '_';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

json progress_payload(double fraction, const std::string& text) {
  json payload = json::array();
  if (std::isfinite(fraction)) payload.push_back(fraction);
  else payload.push_back(nullptr);
  payload.push_back(text);
  return payload;
}

Status emit_progress(const AppHandle& app, const std::string& event, double fraction, std::string text) {
  if (!valid_event_name(event))
    return fail("Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`.");
  try {
    app.emit(event, progress_payload(fraction, text));
  } catch (const std::exception& e) {
    return fail(e.what());
  }
  return ok_status();
}

void emit_words_progress(const AppHandle& app, std::string_view text, double fraction) {
  (void)emit_progress(app, "words-progress", fraction, std::string(text));
}

ProgressSink words_progress_sink(const AppHandle& app) {
  // The handle is captured by value, so the sink does not depend on the caller's reference staying
  // alive.
  return [app](std::string_view text, double fraction) { emit_words_progress(app, text, fraction); };
}

ProgressSink words_progress_scale(ProgressSink sink) {
  return [sink = std::move(sink)](std::string_view text, double fraction) { sink(text, fraction * 0.95); };
}

}  // namespace snipora::cut
