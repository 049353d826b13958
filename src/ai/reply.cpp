#include "ai/reply.h"

#include "common/utf8.h"

namespace snipora::ai {

std::string first_chars(std::string_view text, std::size_t n) {
  std::size_t i = 0, count = 0;
  while (i < text.size() && count < n) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    std::size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    i += len;
    ++count;
  }
  return std::string(text.substr(0, std::min(i, text.size())));
}

Result<json> parse_json_text(std::string_view text) {
  try {
    return json::parse(text);
  } catch (const json::parse_error& e) {
    // Drop the library's "[json.exception.parse_error.101] " tag; keep its description.
    std::string what = e.what();
    auto close = what.find("] ");
    if (!what.empty() && what[0] == '[' && close != std::string::npos) what = what.substr(close + 2);
    return fail(what);
  }
}

std::string compact_json(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

Result<std::string> ai_error_message(HttpReply reply) {
  if (reply.body_error) return fail(*reply.body_error);
  if (!is_valid_utf8(reply.body)) return fail("the reply is not valid UTF-8");
  if (reply.status < 400) return std::move(reply.body);

  std::string detail;
  bool found = false;
  try {
    json j = json::parse(reply.body);
    if (auto p = json::json_pointer("/error/message"); j.contains(p) && j.at(p).is_string()) {
      detail = j.at(p).get<std::string>();
      found = true;
    } else if (j.is_object() && j.contains("error") && j["error"].is_string()) {
      detail = j["error"].get<std::string>();
      found = true;
    }
  } catch (const std::exception&) {
  }
  if (!found) detail = first_chars(reply.body, 300);

  long s = reply.status;
  if (s == 401 || s == 403)
    return fail("The AI key was refused (" + std::to_string(s) + "). Check it in Settings. " + detail);
  if (s == 429) return fail("The AI service is busy or your limit is reached. Try again in a minute. " + detail);
  return fail("AI error " + std::to_string(s) + ": " + detail);
}

}  // namespace snipora::ai
