/*
 * Builds an address under hosted_base() for each request, adds the account's token as a bearer
 * header where the call has one, and sends it through the shared HTTP client. All results pass
 * through one helper, which words a transport failure itself and leaves error statuses to the
 * shared reply rules. No state is kept between calls.
 */
#include "ai/hosted.h"

#include "ai/http.h"
#include "ai/reply.h"
#include "shell/call.h"
#include "shell/startup.h"

namespace snipora::ai {
namespace {

Result<std::string> answer(Result<HttpReply> sent) {
  if (!sent) return fail("Could not reach Snipora: " + sent.error());
  return ai_error_message(std::move(sent.value()));
}

// The code is put into the query string without escaping, so characters such as "&", "%" or "#"
// must not get through.
bool code_allowed(const std::string& code) {
  if (code.size() < 16 || code.size() > 64) return false;
  for (unsigned char c : code)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

}  // namespace

Result<std::string> hosted_auth_poll(const std::string& code) {
  if (!code_allowed(code)) return fail("bad code");
  HttpRequest r;
  r.url = hosted_base() + "/auth/poll?d=" + code;
  return answer(http_send(r));
}

Result<std::string> hosted_account(const std::string& token) {
  HttpRequest r;
  r.url = hosted_base() + "/v1/account";
  r.headers = {{"Authorization", "Bearer " + token}};
  return answer(http_send(r));
}

Result<std::string> hosted_broll_search(const std::string& token, const std::string& query,
                                        const std::string& orientation, std::uint32_t n) {
  json body = {{"query", query}, {"orientation", orientation}, {"n", n}};
  // compact_json replaces invalid UTF-8 in the query, where a plain dump would throw.
  return answer(http_post_json(hosted_base() + "/v1/broll", {{"Authorization", "Bearer " + token}}, compact_json(body)));
}

}  // namespace snipora::ai
