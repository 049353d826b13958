/*
 * Carries out one HTTP exchange per call and sorts the outcome into three kinds. Address and
 * headers are checked first, then a new curl handle runs the transfer while a callback collects
 * the body in memory or in a file under a size cap. Without a status line the call fails; with a
 * status but an incomplete body the reply carries body_error; otherwise the reply is whole,
 * whatever its status. Calls share only the one-time curl start and the test time limit, so they
 * can run on several threads at once.
 */
#include "ai/http.h"

#include <curl/curl.h>

#include <atomic>
#include <strings.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

namespace snipora::ai {
namespace {

// Zero means no override. It is atomic because a test may set it while requests run on other
// threads.
std::atomic<long long> test_limit_ms{0};

// Global curl setup has to finish before the first handle is made. With call_once, threads that
// arrive together wait for the one doing the setup.
void init_curl_once() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Where write_body puts the reply: into the file when one is set, else into the string. Curl
// reports the same write error for both reasons to stop, so the flags keep them apart for
// http_send.
struct Sink {
  std::string* body;
  std::size_t limit;
  std::FILE* file = nullptr;
  std::size_t written = 0;
  bool over_limit = false;
  bool write_failed = false;
};

size_t write_body(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  std::size_t n = size * count;
  // Tested before storing, so the limit is never passed. With a limit of 100 and 90 bytes written,
  // a block of 10 is taken, while a block of 11 is dropped whole and ends the transfer.
  if (sink->written + n > sink->limit) {
    sink->over_limit = true;
    return 0;  // makes curl stop with a write error
  }
  if (sink->file) {
    if (std::fwrite(data, 1, n, sink->file) != n) {
      sink->write_failed = true;
      return 0;
    }
  } else {
    sink->body->append(data, n);
  }
  sink->written += n;
  return n;
}

// The words the retry rules look for ("connection", "dns", "EOF", "timed out") are not
// in every curl message, so a few codes get a short plain lead-in.
const char* lead_in(CURLcode code) {
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return "name lookup (dns) failed";
    case CURLE_COULDNT_CONNECT: return "connection failed";
    case CURLE_GOT_NOTHING: return "connection closed before a reply (unexpected EOF)";
    case CURLE_PARTIAL_FILE: return "connection closed early (unexpected EOF)";
    case CURLE_SEND_ERROR: return "connection failed while sending";
    case CURLE_RECV_ERROR: return "connection failed while receiving";
    case CURLE_SSL_CONNECT_ERROR: return "secure connection failed";
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM: return "connection failed";
    default: return nullptr;
  }
}

// Uses curl's detailed message, or its general text for the code when the buffer is empty.
// Trailing blanks and newlines go, so that the code number follows on the same line.
std::string describe(CURLcode code, const char* errbuf) {
  std::string detail = (errbuf && *errbuf) ? std::string(errbuf) : std::string(curl_easy_strerror(code));
  while (!detail.empty() && (detail.back() == '\n' || detail.back() == ' ')) detail.pop_back();
  std::string text;
  if (const char* lead = lead_in(code)) {
    // Keep curl's own text, which already says "reset" or "timed out" where it applies.
    text = std::string(lead) + ": " + detail;
  } else {
    text = detail;
  }
  return text + " (" + std::to_string(static_cast<int>(code)) + ")";
}

// https anywhere; plain http only to the loopback address the fake services use.
bool address_allowed(const std::string& url) {
  CURLU* u = curl_url();
  if (!u) return false;
  bool ok = false;
  if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
    char* scheme = nullptr;
    char* host = nullptr;
    if (curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK) {
      std::string s(scheme), h(host);
      ok = s == "https" || (s == "http" && h == "127.0.0.1");
    }
    // Either pointer may still be null when a part could not be read; curl_free accepts that.
    curl_free(scheme);
    curl_free(host);
  }
  curl_url_cleanup(u);
  return ok;
}

// A line break would end the header and start another one, and a zero byte would cut the line
// where it is passed on as a C string.
bool header_value_allowed(const std::string& v) {
  for (unsigned char c : v)
    if (c == '\r' || c == '\n' || c == '\0') return false;
  return true;
}

bool header_name_allowed(const std::string& n) {
  if (n.empty()) return false;
  for (unsigned char c : n)
    if (c <= ' ' || c == ':' || c >= 0x7f) return false;
  return true;
}

}  // namespace

void set_time_limit_for_tests(std::optional<std::chrono::milliseconds> limit) {
  // No limit is stored as 0, which http_send reads as "use the request's own limit".
  test_limit_ms = limit ? limit->count() : 0;
}

Result<HttpReply> http_send(const HttpRequest& request) {
  init_curl_once();
  if (!address_allowed(request.url)) return fail("the address is not an https address (plain http goes only to 127.0.0.1)");

  curl_slist* list = nullptr;
  // No "Expect: 100-continue" pause before large uploads.
  list = curl_slist_append(list, "Expect:");
  for (const auto& [name, value] : request.headers) {
    if (!header_name_allowed(name) || !header_value_allowed(value)) {
      // The list has no owning pointer until the loop is over, so this early return must free it.
      curl_slist_free_all(list);
      // The message names the header but never shows its value, which may be a key. A name that is
      // itself not allowed is replaced by the word "name".
      return fail("the request could not be built: the header " + (header_name_allowed(name) ? name : std::string("name")) +
                  " holds a character that is not allowed in a header");
    }
    // "Name;" sends a header with an empty value ("Name:" would remove it).
    std::string line = value.empty() ? name + ";" : name + ": " + value;
    list = curl_slist_append(list, line.c_str());
  }
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(list, &curl_slist_free_all);

  // Curl keeps a pointer to the header list and does not copy it. Locals are destroyed in reverse
  // order, so declaring the handle after the list means the handle goes first.
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle(curl_easy_init(), &curl_easy_cleanup);
  if (!handle) return fail("the HTTP client could not start");
  CURL* h = handle.get();

  long long limit_ms = test_limit_ms.load();
  if (limit_ms <= 0) limit_ms = request.time_limit.count();

  HttpReply reply;
  Sink sink{&reply.body, request.body_limit};
  std::unique_ptr<std::FILE, decltype(&std::fclose)> file(nullptr, &std::fclose);
  if (!request.save_to.empty()) {
    // Opening truncates the file, so it comes after the address and header checks: a refused
    // request leaves an existing file untouched.
    file.reset(std::fopen(request.save_to.c_str(), "wb"));
    if (!file) return fail("the reply could not be written: " + std::string(std::strerror(errno)));
    sink.file = file.get();
  }
  char errbuf[CURL_ERROR_SIZE];
  errbuf[0] = 0;

  curl_easy_setopt(h, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https,http");
  // A 302 comes back as the reply itself. Following it would lead to an address that
  // address_allowed has not seen.
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  // Keeps curl from using signals for its time-outs, which would not suit a process with several
  // threads.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(limit_ms));
  // Curl's default limit for connecting is 300 s, which could end a 420 s request early. The same
  // value for both leaves the overall limit in charge.
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limit_ms));
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errbuf);
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &write_body);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(h, CURLOPT_USERAGENT, "Snipora");
  if (request.method == "POST") {
    curl_easy_setopt(h, CURLOPT_POST, 1L);
    // The explicit size lets a body with zero bytes, such as a WAV, go out whole. Curl does not
    // copy the data, so request.body must stay unchanged until the transfer ends.
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body.data());
  } else if (request.method != "GET") {
    curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  }

  CURLcode code = curl_easy_perform(h);
  long status = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  reply.status = status;
  // Closing writes out buffered bytes and can fail on a full disk. release() gives up ownership,
  // so the file is not closed twice. The close happens after a failed transfer too, but then the
  // transfer's own error is reported.
  if (file && std::fclose(file.release()) != 0 && code == CURLE_OK) {
    reply.body_error = "the reply could not be written: " + std::string(std::strerror(errno));
    return reply;
  }
  if (code == CURLE_OK) return reply;
  if (status == 0) return fail(describe(code, errbuf));
  // The status line came; the body did not come whole.
  if (sink.over_limit)
    reply.body_error = "the reply is larger than the limit of " + std::to_string(request.body_limit) + " bytes";
  else if (sink.write_failed)
    reply.body_error = "the reply could not be written";
  else
    reply.body_error = describe(code, errbuf);
  // Drops the partial text so that a caller cannot take it for a whole reply.
  reply.body.clear();
  return reply;
}

Result<HttpReply> http_post_json(const std::string& url,
                                 std::vector<std::pair<std::string, std::string>> headers,
                                 std::string body, std::chrono::milliseconds time_limit) {
  bool typed = false;
  // Header names ignore case, so a caller's "content-type" also holds back the default and is not
  // sent twice.
  for (const auto& [name, value] : headers)
    if (strcasecmp(name.c_str(), "content-type") == 0) typed = true;
  if (!typed) headers.emplace_back("Content-Type", "application/json");
  HttpRequest r;
  r.method = "POST";
  r.url = url;
  r.headers = std::move(headers);
  r.body = std::move(body);
  r.time_limit = time_limit;
  return http_send(r);
}

}  // namespace snipora::ai
