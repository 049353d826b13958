/*
 * Turns an HTTP reply into either its body or a sentence for the user, and writes JSON for
 * requests. The wording matters beyond display, because the speech upload decides from these
 * sentences whether to try again.
 */
#include "ai/reply.h"

#include "common/utf8.h"

namespace snipora::ai {

// The default error handler throws on invalid UTF-8; this one puts in the replacement character.
std::string compact_json(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

Result<std::string> ai_error_message(HttpReply reply) {
  // Comes before the status test: a 401 whose body was cut off reports the reading failure, not a
  // refused key.
  if (reply.body_error) return fail(*reply.body_error);
  if (!is_valid_utf8(reply.body)) return fail("the reply is not valid UTF-8");
  if (reply.status < 400) return std::move(reply.body);

  std::string detail;
  bool found = false;
  try {
    json j = json::parse(reply.body);
    // Two shapes are understood: {"error":{"message":"..."}} and {"error":"..."}. For anything
    // else, such as an HTML page that does not parse, the detail is the start of the raw body.
    if (auto p = json::json_pointer("/error/message"); j.contains(p) && j.at(p).is_string()) {
      detail = j.at(p).get<std::string>();
      found = true;
    } else if (j.is_object() && j.contains("error") && j["error"].is_string()) {
      detail = j["error"].get<std::string>();
      found = true;
    }
  } catch (const std::exception&) {
  }
  if (!found) detail = utf8_head(reply.body, 300);

  long s = reply.status;
  // "refused" here stops the retries of send_speech_chunk, and "busy" in the 429 sentence allows
  // them.
  if (s == 401 || s == 403)
    return fail("The AI key was refused (" + std::to_string(s) + "). Check it in Settings. " + detail);
  if (s == 429) return fail("The AI service is busy or your limit is reached. Try again in a minute. " + detail);
  return fail("AI error " + std::to_string(s) + ": " + detail);
}

}  // namespace snipora::ai
