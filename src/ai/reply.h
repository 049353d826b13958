#pragma once
// Reply wording shared by every request of the online services.
#include <string>
#include <string_view>

#include "ai/http.h"
#include "common/json_text.h"
#include "common/result.h"
#include "shell/call.h"

namespace snipora::ai {

// The body as text for a status below 400, else the user-facing sentence:
// 401/403 "The AI key was refused ({}). Check it in Settings. {}", 429 the busy
// sentence, any other "AI error {}: {}". A body that could not be read whole or is
// not UTF-8 gives the client's text.
Result<std::string> ai_error_message(HttpReply reply);

// Compact JSON (keys in ascending byte order), never throwing on odd bytes.
std::string compact_json(const json& value);

}  // namespace snipora::ai
