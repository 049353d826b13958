#pragma once
// Reading JSON text with the reader's own description of what is wrong.
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/result.h"

namespace snipora {

// One JSON value; the error is the reader's description (where and what), without the
// library's "[json.exception...]" tag.
Result<nlohmann::json> parse_json_text(std::string_view text);

}  // namespace snipora
