#pragma once
// What the script and polish passes share: the model's reply read as JSON, and the
// model's copy of the words that stay matched back onto the words of a line or clip.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "cut/model_reply.h"
#include "shell/call.h"

namespace snipora::cut {

// The passes ask the model through ModelAsk; the cut driver binds it to effort_fallback
// with the cut's CutModelContext, tests to scripted replies.

// The `text` of the words at the given indices, joined by single spaces (out-of-range
// indices are passed over). Script words and clip words alike.
template <class Word>
std::string join_texts(const std::vector<Word>& words, const std::vector<std::size_t>& indices) {
  std::string out;
  for (std::size_t i : indices) {
    if (i >= words.size()) continue;
    if (!out.empty()) out += ' ';
    out += words[i].text;
  }
  return out;
}

// json_from_fences, then one JSON value with nothing but white space around it; otherwise
// "the model's answer was not JSON: " and the reader's message.
Result<json> read_model_json(std::string_view reply);

// One stays flag per word (normalised texts) for the model's copy `kept`, or none when
// fewer than 85 % of the copy's words can be matched in order. An empty copy keeps nothing.
std::optional<std::vector<bool>> align_kept_text(const std::vector<std::string>& words, std::string_view kept);

// t as m:ss (whole seconds rounded half to even, at least two digits).
std::string minutes_seconds(double t);

}  // namespace snipora::cut
