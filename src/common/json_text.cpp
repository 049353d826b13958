/*
 * Turns the JSON library's parse exception into an error Result, cutting its message after the
 * first "] " when it opens with a bracket.
 */
#include "common/json_text.h"

namespace snipora {

Result<nlohmann::json> parse_json_text(std::string_view text) {
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    std::string what = e.what();
    auto close = what.find("] ");
    if (!what.empty() && what[0] == '[' && close != std::string::npos) what = what.substr(close + 2);
    return fail(what);
  }
}

}  // namespace snipora
