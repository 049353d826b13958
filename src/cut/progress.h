#pragma once
// Progress events [fraction or null, text] of the words and the cut.
#include <functional>
#include <string>
#include <string_view>

#include "common/result.h"
#include "shell/call.h"

namespace snipora::cut {

// A progress sink: (text, fraction). Shared with worker threads, so it must be callable
// from several threads at once.
using ProgressSink = std::function<void(std::string_view text, double fraction)>;

// The payload [fraction, text]; a fraction that is not finite is sent as null.
json progress_payload(double fraction, const std::string& text);

// Sends one event to every web view; fails only on an invalid event name.
Status emit_progress(const AppHandle& app, const std::string& event, double fraction, std::string text);

// "words-progress" through emit_progress; errors dropped.
void emit_words_progress(const AppHandle& app, std::string_view text, double fraction);
ProgressSink words_progress_sink(const AppHandle& app);

// Multiplies every fraction by 0.95 before handing it on.
ProgressSink words_progress_scale(ProgressSink sink);

}  // namespace snipora::cut
