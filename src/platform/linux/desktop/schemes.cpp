// The web view's own schemes: app:// (the embedded front end), ipc:// (the command bridge),
// localfile:// (byte ranges of local files) and zqmedia://.
#include <strings.h>
#include <gio/gio.h>
#include <libsoup/soup.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <thread>

#include "shell/media.h"
#include "platform/bridge_origin.h"
#include "platform/linux/desktop/shell.h"
#include "shell/assets.h"
#include "shell/dispatch.h"
#include "shell/startup.h"

namespace snipora::desktop {
namespace {

const char* reason_for(int status) {
  const char* r = soup_status_get_phrase(static_cast<guint>(status));
  return r ? r : "Status";
}

std::string request_header(WebKitURISchemeRequest* req, const char* name) {
  SoupMessageHeaders* h = webkit_uri_scheme_request_get_http_headers(req);
  // A missing header and an empty one both come back as an empty string, and callers treat them
  // alike.
  const char* v = h ? soup_message_headers_get_one(h, name) : nullptr;
  return v ? v : "";
}

std::string decoded_path(WebKitURISchemeRequest* req) {
  const char* raw = webkit_uri_scheme_request_get_path(req);
  // Unescaping gives null for a broken escape or an encoded NUL. The path is then empty, which
  // reachable_path refuses.
  char* un = g_uri_unescape_string(raw ? raw : "", nullptr);
  std::string path = un ? un : "";
  g_free(un);
  return path;
}

std::map<std::string, std::string> bridge_headers() {
  // The allowed origin is a fixed value, not an echo of the request's. Exposing all headers lets
  // the page's scripts read Content-Range and the like.
  return {{"Access-Control-Allow-Origin", kAppOrigin},
          {"Access-Control-Allow-Methods", "GET, POST, OPTIONS"},
          {"Access-Control-Allow-Headers", "*"},
          {"Access-Control-Expose-Headers", "*"},
          {"Vary", "Origin"},
          {"Cache-Control", "no-store"}};
}

// ---- app://

void on_app(WebKitURISchemeRequest* req, gpointer) {
  if (smoke_mode()) log_smoke_request(req, "app");
  std::string path = decoded_path(req);
  auto asset = find_asset(path);
  // Put together for each request, since content_policy names the media port chosen at run time. A
  // 404 carries the same headers as a found asset.
  std::map<std::string, std::string> headers = {{"Content-Security-Policy", sandbox_asset(path) ? kSandboxPolicy : content_policy()},
                                                {"X-Content-Type-Options", "nosniff"},
                                                {"Cross-Origin-Resource-Policy", "same-origin"}};
  if (!asset) {
    respond(req, 404, "text/plain; charset=utf-8", "not found", headers);
    return;
  }
  respond(req, 200, asset->mime, std::move(asset->body), headers);
}

// ---- ipc://

struct BodyJob {
  // Holds its own reference, because the body is still being read after on_ipc returns.
  WebKitURISchemeRequest* req;
  // Owned by the job; body_read releases it with the request at the end.
  GInputStream* in;
  std::string body;
  std::string command;
};

void run_command(WebKitURISchemeRequest* req, const std::string& command, std::string body) {
  std::string type = request_header(req, "Content-Type");
  json args = json::object();
  // Only the start is compared, so a charset after the type is accepted.
  bool is_json = type.rfind("application/json", 0) == 0;
  if (is_json) {
    // The false turns off exceptions, and a bad body comes back as a discarded value. An empty
    // body declared as JSON is refused here too.
    args = json::parse(body, nullptr, false);
    if (args.is_discarded()) {
      respond(req, 400, "text/plain; charset=utf-8", "the arguments are not JSON", bridge_headers());
      return;
    }
  }
  // Plugin calls are answered by the shell and do not go through dispatch_command.
  if (command.rfind("plugin/", 0) == 0) {
    if (!handle_plugin_call(req, command, args, body))
      respond(req, 404, "text/plain; charset=utf-8", "Command " + command + " not found", bridge_headers());
    return;
  }
  Call call;
  call.name = command;
  SoupMessageHeaders* h = webkit_uri_scheme_request_get_http_headers(req);
  if (h) {
    SoupMessageHeadersIter it;
    soup_message_headers_iter_init(&it, h);
    const char *name, *value;
    while (soup_message_headers_iter_next(&it, &name, &value)) call.headers.emplace(name, value);
  }
  // Three kinds of payload: parsed JSON, an empty object when there is neither a body nor a type,
  // and raw bytes for everything else. An empty body with some other type is still bytes.
  if (is_json) call.payload = std::move(args);
  else if (body.empty() && type.empty()) call.payload = json::object();
  else call.payload = Bytes(body.begin(), body.end());
  // The answer may come after this function has returned. This reference is released once, either
  // after the reply or in the branch for an unknown command.
  g_object_ref(req);
  call.respond = [req](Reply reply) {
    auto shared = std::make_shared<Reply>(std::move(reply));
    // A command may reply from any thread, while the request must be answered on the main one.
    on_main_thread([req, shared] {
      answer_reply(req, *shared);
      g_object_unref(req);
    });
  };
  if (!dispatch_command(std::move(call))) {
    respond(req, 404, "text/plain; charset=utf-8", "Command " + command + " not found", bridge_headers());
    // An unknown command never calls respond, so its reference is released here.
    g_object_unref(req);
  }
}

// Reads the body one block at a time: each block that holds data starts the next read with the
// same job, and an empty block means the end. A body of 2.5 MiB takes at least three reads with
// data and one empty one before the command runs.
void body_read(GObject*, GAsyncResult* res, gpointer data) {
  auto* job = static_cast<BodyJob*>(data);
  GError* err = nullptr;
  GBytes* bytes = g_input_stream_read_bytes_finish(job->in, res, &err);
  gsize n = 0;
  const char* p = bytes ? static_cast<const char*>(g_bytes_get_data(bytes, &n)) : nullptr;
  if (bytes && n > 0) {
    job->body.append(p, n);
    g_bytes_unref(bytes);
    // The job now belongs to the next read, so this path returns without freeing it.
    g_input_stream_read_bytes_async(job->in, 1 << 20, G_PRIORITY_DEFAULT, nullptr, body_read, job);
    return;
  }
  if (bytes) g_bytes_unref(bytes);
  if (err) {
    respond(job->req, 400, "text/plain; charset=utf-8", std::string("the request body could not be read: ") + err->message,
            bridge_headers());
    g_error_free(err);
  } else {
    // The command runs only once the whole body is in. If it answers later it has taken its own
    // reference, so the job's can be dropped below.
    run_command(job->req, job->command, std::move(job->body));
  }
  g_object_unref(job->in);
  g_object_unref(job->req);
  delete job;
}

void on_ipc(WebKitURISchemeRequest* req, gpointer) {
  if (smoke_mode()) log_smoke_request(req, "ipc");
  // Checked before the method, so a preflight from another page is refused as well, and the 403
  // carries no headers that would let that page read it.
  if (!from_app_page(req)) {
    respond(req, 403, "text/plain; charset=utf-8", "forbidden");
    return;
  }
  const char* method = webkit_uri_scheme_request_get_http_method(req);
  // The browser's preflight for a cross-origin call; the headers are the answer, and no command
  // runs.
  if (method && std::strcmp(method, "OPTIONS") == 0) {
    respond(req, 204, "text/plain", "", bridge_headers());
    return;
  }
  if (!method || std::strcmp(method, "POST") != 0) {
    respond(req, 405, "text/plain; charset=utf-8", "commands are POSTed", bridge_headers());
    return;
  }
  // The path "/plugin/app/version" becomes the command "plugin/app/version".
  std::string command = decoded_path(req);
  while (!command.empty() && command.front() == '/') command.erase(0, 1);
  GInputStream* in = webkit_uri_scheme_request_get_http_body(req);
  if (!in) {
    run_command(req, command, "");
    return;
  }
  // The stream came with a reference of its own, which passes to the job; the request's has to be
  // taken.
  auto* job = new BodyJob{static_cast<WebKitURISchemeRequest*>(g_object_ref(req)), in, {}, command};
  g_input_stream_read_bytes_async(in, 1 << 20, G_PRIORITY_DEFAULT, nullptr, body_read, job);
}

// ---- localfile://

constexpr gint64 kMaxRangeAnswer = 8 * 1024 * 1024;

void on_localfile(WebKitURISchemeRequest* req, gpointer) {
  if (smoke_mode()) log_smoke_request(req, "localfile");
  auto headers = bridge_headers();
  headers["Accept-Ranges"] = "bytes";
  if (!from_app_page(req)) {
    respond(req, 403, "text/plain; charset=utf-8", "forbidden");
    return;
  }
  std::string path = decoded_path(req);
  // The same rule as the media endpoint: absolute paths with no part that begins with a dot.
  if (!reachable_path(path)) {
    respond(req, 404, "text/plain; charset=utf-8", "not found", headers);
    return;
  }
  GFile* file = g_file_new_for_path(path.c_str());
  GError* err = nullptr;
  GFileInputStream* in = g_file_read(file, nullptr, &err);
  GFileInfo* info = in ? g_file_input_stream_query_info(in, G_FILE_ATTRIBUTE_STANDARD_SIZE, nullptr, nullptr) : nullptr;
  g_object_unref(file);
  // Either step can fail: opening sets err, while a failed size query leaves an open stream to
  // release. A folder cannot be opened as a file and ends here as well.
  if (!in || !info) {
    if (err) g_error_free(err);
    if (in) g_object_unref(in);
    respond(req, 404, "text/plain; charset=utf-8", "not found", headers);
    return;
  }
  gint64 size = g_file_info_get_size(info);
  g_object_unref(info);
  std::string mime = media_mime(path);
  std::string range = request_header(req, "Range");
  // A last of -1 stands for "not given" and is replaced by the end of the file below.
  long long first = 0, last = -1, suffix = 0;
  bool ranged = false;
  // A suffix asks for the final bytes: "bytes=-500" of a 2000-byte file starts at 1500, and a
  // suffix longer than the file starts at 0.
  if (range.rfind("bytes=-", 0) == 0 && std::sscanf(range.c_str() + 7, "%lld", &suffix) == 1 && suffix > 0) {
    first = suffix >= size ? 0 : size - suffix;
    ranged = true;
  } else if (range.rfind("bytes=", 0) == 0 && std::sscanf(range.c_str() + 6, "%lld-%lld", &first, &last) >= 1) {
    ranged = true;
  }
  if (ranged) {
    // An empty file has no valid first byte, so any range of it gets 416 with its size.
    if (first < 0 || first >= size) {
      headers["Content-Range"] = "bytes */" + std::to_string(size);
      g_object_unref(in);
      respond(req, 416, "text/plain", "", headers);
      return;
    }
    if (last < first || last >= size) last = size - 1;
    // The end is clamped to the file first and to the limit second: "bytes=0-" of a 100 MiB file
    // answers 0-8388607. Content-Range tells the reader what it got, and it asks again for the
    // rest.
    if (last - first + 1 > kMaxRangeAnswer) last = first + kMaxRangeAnswer - 1;
    std::string body(static_cast<std::size_t>(last - first + 1), '\0');
    gsize got = 0;
    bool ok = g_seekable_seek(G_SEEKABLE(in), first, G_SEEK_SET, nullptr, nullptr) &&
              g_input_stream_read_all(G_INPUT_STREAM(in), body.data(), body.size(), &got, nullptr, nullptr);
    g_object_unref(in);
    if (!ok) {
      respond(req, 500, "text/plain", "read failed", headers);
      return;
    }
    // The file may have become shorter since its size was read, so the body and the header follow
    // the bytes really read.
    body.resize(got);
    headers["Content-Range"] = "bytes " + std::to_string(first) + "-" + std::to_string(first + static_cast<long long>(got) - 1) +
                               "/" + std::to_string(size);
    respond(req, 206, mime, std::move(body), headers);
    return;
  }
  // Without a range the file is streamed and not held in memory, so the limit above does not
  // apply. The response keeps its own reference to the stream.
  respond_stream(req, 200, mime, G_INPUT_STREAM(in), size, headers);
  g_object_unref(in);
}

// ---- zqmedia://: every request is served on a thread of its own.

// Each media request is served on a thread of its own; the answer goes back on the main thread.
void on_zqmedia(WebKitURISchemeRequest* req, gpointer) {
  // Held until the answer has been sent on the main thread.
  g_object_ref(req);
  MediaRequest request;
  const char* uri = webkit_uri_scheme_request_get_uri(req);
  // The address and headers are copied here so that the worker thread does not touch the web
  // view's objects.
  request.uri = uri ? uri : "";
  if (SoupMessageHeaders* h = webkit_uri_scheme_request_get_http_headers(req)) {
    SoupMessageHeadersIter it;
    const char *name = nullptr, *value = nullptr;
    soup_message_headers_iter_init(&it, h);
    while (soup_message_headers_iter_next(&it, &name, &value)) request.headers.emplace(name, value);
  }
  std::thread([req, request = std::move(request)] {
    MediaResponse answer = serve_media(request);
    on_main_thread([req, answer = std::move(answer)] {
      std::map<std::string, std::string> headers;
      std::string mime = "application/octet-stream";
      for (const auto& [k, v] : answer.headers) {
        // respond takes the type as a separate argument, so it is picked out of the headers,
        // whatever its case. Without one the bytes go out as application/octet-stream.
        if (strcasecmp(k.c_str(), "Content-Type") == 0) mime = v;
        else headers[k] = v;
      }
      respond(req, answer.status, mime, std::string(answer.body.begin(), answer.body.end()), headers);
      g_object_unref(req);
    });
  }).detach();
}

}  // namespace

// Called on the main thread while its loop runs, fn runs at once, before this returns; from
// another thread it is queued for the loop. Callers must not count on it being put off.
void on_main_thread(std::function<void()> fn) {
  // GLib passes on a plain pointer, so the function is boxed on the heap; the last argument frees
  // it after its single run.
  auto* boxed = new std::function<void()>(std::move(fn));
  g_main_context_invoke_full(
      nullptr, G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      boxed, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

bool from_app_page(WebKitURISchemeRequest* req) {
  platform::BridgeRequest r;
  r.origin = request_header(req, "Origin");
  WebKitWebView* view = webkit_uri_scheme_request_get_web_view(req);
  // A worker's request can arrive without a view. bridge_allowed then goes by the Origin header
  // alone, so the two facts are passed on separately.
  r.has_view = view != nullptr;
  r.main_view = view && view == main_view();
  const char* uri = view ? webkit_web_view_get_uri(view) : nullptr;
  // A view that has loaded nothing has no address; the empty string cannot match the app's page.
  r.page_uri = uri ? uri : "";
  return platform::bridge_allowed(r);
}

// All scheme answers end here. The caller keeps its reference to the stream, and the request must
// still be unanswered.
void respond_stream(WebKitURISchemeRequest* req, int status, const std::string& mime, GInputStream* in, gint64 length,
                    const std::map<std::string, std::string>& headers) {
  WebKitURISchemeResponse* resp = webkit_uri_scheme_response_new(in, length);
  webkit_uri_scheme_response_set_status(resp, static_cast<guint>(status), reason_for(status));
  webkit_uri_scheme_response_set_content_type(resp, mime.c_str());
  SoupMessageHeaders* h = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_replace(h, "Content-Type", mime.c_str());
  // A negative length means unknown, and no Content-Length is sent.
  if (length >= 0) soup_message_headers_replace(h, "Content-Length", std::to_string(length).c_str());
  // These come last and replace, so a caller's header wins over the two set above.
  for (const auto& [k, v] : headers) soup_message_headers_replace(h, k.c_str(), v.c_str());
  // The response takes over the header object, which is why it is not released here.
  webkit_uri_scheme_response_set_http_headers(resp, h);
  webkit_uri_scheme_request_finish_with_response(req, resp);
  g_object_unref(resp);
}

void respond(WebKitURISchemeRequest* req, int status, const std::string& mime, std::string body,
             const std::map<std::string, std::string>& headers) {
  // The stream is read after this function returns, so the body moves to the heap, and the GBytes
  // deletes it when the last reader is done. The bytes are not copied again.
  auto* owned = new std::string(std::move(body));
  GBytes* bytes = g_bytes_new_with_free_func(owned->data(), owned->size(),
                                             [](gpointer p) { delete static_cast<std::string*>(p); }, owned);
  GInputStream* in = g_memory_input_stream_new_from_bytes(bytes);
  respond_stream(req, status, mime, in, static_cast<gint64>(g_bytes_get_size(bytes)), headers);
  // Drops only the references made here; the response still holds the stream, and the stream holds
  // the bytes.
  g_object_unref(in);
  g_bytes_unref(bytes);
}

// Must run on the main thread, once per request. An error becomes a 400 with its text; the page
// can tell bytes from JSON by the content type.
void answer_reply(WebKitURISchemeRequest* req, const Reply& reply) {
  if (!reply.ok()) {
    respond(req, 400, "text/plain; charset=utf-8", reply.error(), bridge_headers());
    return;
  }
  const Answer& a = *reply;
  if (a.is_bytes()) {
    const Bytes& b = a.as_bytes();
    respond(req, 200, "application/octet-stream", std::string(b.begin(), b.end()), bridge_headers());
  } else {
    // Text that is not valid UTF-8, such as an odd file name, would make dump throw; bad bytes are
    // replaced instead.
    respond(req, 200, "application/json", a.as_json().dump(-1, ' ', false, json::error_handler_t::replace),
            bridge_headers());
  }
}

// The hosted service's origin, which the page reaches itself for usage counts and the
// account; nothing when the address is not a plain http(s) origin.
static std::string hosted_origin() {
  std::string base = hosted_base();
  auto scheme_end = base.find("://");
  if (scheme_end == std::string::npos) return "";
  std::string scheme = base.substr(0, scheme_end);
  if (scheme != "https" && scheme != "http") return "";
  std::string rest = base.substr(scheme_end + 3);
  // Drops any path: "host:8443/v1" leaves "host:8443". Without a slash the whole text is kept.
  rest = rest.substr(0, rest.find('/'));
  if (rest.empty()) return "";
  // The result goes into the policy as it is, so a space, semicolon or quote would change the
  // policy's meaning. User names with "@" and bracketed IPv6 addresses are refused too.
  for (unsigned char c : rest)
    if (!(std::isalnum(c) || c == '.' || c == '-' || c == ':')) return "";
  // The leading space lets the caller append this straight to connect-src, and an empty result
  // adds nothing.
  return " " + scheme + "://" + rest;
}

std::string content_policy() {
  // The media endpoint must have its port before the first page is served, or the page's policy
  // names the wrong one and media is blocked.
  std::string media = "http://127.0.0.1:" + std::to_string(media_endpoint().port);
  std::string self = "'self' app://localhost";
  // Scripts and styles come from the app alone, with no inline code; WebAssembly may be compiled.
  // The page's own requests may go to the bridge, local files, the media endpoint and the hosted
  // origin. blob: covers media and workers made by the page.
  return "default-src " + self + "; script-src " + self + " 'wasm-unsafe-eval'; style-src " + self + "; img-src " + self +
         " data: blob: " + media + "; media-src " + self + " blob: " + media + "; connect-src " + self +
         " ipc://localhost localfile://localhost " + media + hosted_origin() + "; font-src " + self + "; worker-src " + self +
         " blob:; object-src 'none'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";
}

void register_schemes(WebKitWebContext* ctx) {
  WebKitSecurityManager* sm = webkit_web_context_get_security_manager(ctx);
  for (const char* scheme : {"app", "ipc", "localfile", "zqmedia"}) {
    // Marked secure so that the app's page, itself a secure context, may load them without being
    // blocked as mixed content.
    webkit_security_manager_register_uri_scheme_as_secure(sm, scheme);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(sm, scheme);
  }
  webkit_web_context_register_uri_scheme(ctx, "app", on_app, nullptr, nullptr);
  webkit_web_context_register_uri_scheme(ctx, "ipc", on_ipc, nullptr, nullptr);
  webkit_web_context_register_uri_scheme(ctx, "localfile", on_localfile, nullptr, nullptr);
  webkit_web_context_register_uri_scheme(ctx, "zqmedia", on_zqmedia, nullptr, nullptr);
}

}  // namespace snipora::desktop
