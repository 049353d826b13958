#pragma once
// Reading the loose JSON a language model writes, and the one way the cut asks it.
#include <functional>
#include <optional>
#include <string>

#include "common/result.h"
#include "shell/call.h"

namespace snipora::cut {

// Asks the cut's language model: (system text, user text) -> reply text or error text.
using ModelAsk = std::function<Result<std::string>(const std::string& system, const std::string& user)>;

// A string's content; null "None"; booleans "True"/"False"; anything else its compact JSON.
std::string value_as_text(const json& v);

// An integer (a negative one wraps and never names an utterance); true 1, false 0; else none.
std::optional<std::uint64_t> value_as_index(const json& v);

// A signed 64-bit decimal integer after trimming Unicode white space; else none.
std::optional<std::int64_t> parse_index_text(const std::string& text);

// Text without trailing white space (the white space of trim_text).
std::string trim_text_end(std::string_view text);

// Fixed-point text with n decimals, ties to even, independent of the locale.
std::string fixed(double v, int decimals);

}  // namespace snipora::cut
