#pragma once
// The one HTTPS client of the online services: a fresh curl handle per call, TLS
// verification on, one time limit for the whole exchange, a cap on the reply body and
// no redirects. An error status is a reply, not a failure; only the transport fails.
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/result.h"

namespace snipora::ai {

inline constexpr std::size_t kReplyLimit = 64u * 1024u * 1024u;  // 67,108,864 bytes
inline constexpr std::chrono::seconds kRequestTimeLimit{300};
inline constexpr std::chrono::seconds kCutRequestTimeLimit{420};

struct HttpRequest {
  std::string method = "GET";  // "GET" or "POST"
  std::string url;             // https://..., or http://127.0.0.1... (tests)
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;            // bytes sent with a POST
  std::chrono::milliseconds time_limit = kRequestTimeLimit;
  std::size_t body_limit = kReplyLimit;
  // When set, the reply body is written to this file (created or truncated) instead of
  // `HttpReply::body`; the limit still applies. The caller removes the file on failure.
  std::string save_to;
};

struct HttpReply {
  long status = 0;
  std::string body;
  // Set when the status line arrived but reading the body failed (cut off, too
  // large, time-out): the client's text, for the caller's "reading failed" rule.
  std::optional<std::string> body_error;
};

// Sends the request. The error is the client's own text (curl's error buffer and its
// code, e.g. "connection failed: ... (7)", "Operation timed out after ... (28)"), and
// never holds the address's query or a header value, so keys stay out of it.
Result<HttpReply> http_send(const HttpRequest& request);

// POST of a JSON text with "Content-Type: application/json" unless a content type is given.
Result<HttpReply> http_post_json(const std::string& url,
                                 std::vector<std::pair<std::string, std::string>> headers,
                                 std::string body,
                                 std::chrono::milliseconds time_limit = kRequestTimeLimit);

// Tests shorten every time limit with this (none restores the real limits).
void set_time_limit_for_tests(std::optional<std::chrono::milliseconds> limit);

}  // namespace snipora::ai
