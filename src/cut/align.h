#pragma once
// What the script and polish passes share: the model's reply read as JSON, and the
// model's copy of the words that stay matched back onto the words of a line or clip.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "shell/call.h"

namespace snipora::cut {

// One request to the language model: (system prompt, user text) -> reply text or the
// request layer's error text. The cut driver binds it to effort_fallback with the cut's
// CutModelContext; tests bind it to scripted replies.
using AskModel = std::function<Result<std::string>(const std::string& system, const std::string& user)>;

// The reply trimmed and, when it is a fenced block, without the opening line (three
// backticks and an optional ASCII-letter tag) and the closing line break and backticks.
std::string strip_fences(std::string_view reply);

// strip_fences, then one JSON value with nothing but white space around it; otherwise
// "the model's answer was not JSON: " and the reader's message.
Result<json> read_model_json(std::string_view reply);

// One stays flag per word (normalised texts) for the model's copy `kept`, or none when
// fewer than 85 % of the copy's words can be matched in order. An empty copy keeps nothing.
std::optional<std::vector<bool>> align_kept_text(const std::vector<std::string>& words, std::string_view kept);

// t as m:ss (whole seconds rounded half to even, at least two digits).
std::string minutes_seconds(double t);

}  // namespace snipora::cut
