// Local files for media elements: <video> does not play from a custom scheme in this web
// view, so they read from a loopback endpoint with a random per-run token in the path.
#include <httplib.h>
#include <openssl/crypto.h>

#include <fstream>
#include <memory>
#include <thread>

#include "platform/linux/desktop/shell.h"
#include "shell/serve.h"

namespace snipora::desktop {
namespace {

// Written by start_media_endpoint before its server thread starts, and only read afterwards, which
// is why it has no lock.
MediaEndpoint g_endpoint;
std::string g_token;

// CRYPTO_memcmp needs equal lengths, and its running time does not tell how many leading bytes
// matched.
bool same_secret(const std::string& a, const std::string& b) {
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

void serve_file(const httplib::Request& req, httplib::Response& res) {
  res.set_header("Access-Control-Allow-Origin", kAppOrigin);
  res.set_header("Vary", "Origin");
  res.set_header("Access-Control-Expose-Headers", "Content-Range, Content-Length, Accept-Ranges");
  std::string host = req.get_header_value("Host");
  // The Host must be the literal loopback address with our port, so a request that got here under
  // another host name is refused even with the right token.
  if (host != "127.0.0.1:" + std::to_string(g_endpoint.port) || !same_secret(req.matches[1], g_token)) {
    res.status = 403;
    return;
  }
  // The route's second group has no leading slash: "home/u/a.mp4" becomes "/home/u/a.mp4". The
  // false keeps a plus sign as it is instead of making it a space.
  std::string path = "/" + httplib::detail::decode_url(req.matches[2], false);
  std::error_code ec;
  if (!reachable_path(path) || !std::filesystem::is_regular_file(path, ec)) {
    res.status = 404;
    return;
  }
  auto size = std::filesystem::file_size(path, ec);
  if (ec) {
    res.status = 404;
    return;
  }
  // Shared because the provider below is copied and runs after this handler has returned; the file
  // closes with the last copy.
  auto file = std::make_shared<std::ifstream>(path, std::ios::binary);
  if (!*file) {
    res.status = 404;
    return;
  }
  res.set_header("Accept-Ranges", "bytes");
  // httplib reads the Range header and calls the provider with the offset and length to send.
  res.set_content_provider(static_cast<size_t>(size), media_mime(path),
                           [file](size_t offset, size_t length, httplib::DataSink& sink) {
                             char buf[64 * 1024];
                             // An earlier read may have left the end-of-file flag set, and reads
                             // would then fail even after a seek.
                             file->clear();
                             file->seekg(static_cast<std::streamoff>(offset));
                             size_t left = length;
                             while (left > 0) {
                               size_t want = std::min(left, sizeof buf);
                               file->read(buf, static_cast<std::streamsize>(want));
                               auto got = static_cast<size_t>(file->gcount());
                               // A file that became shorter, or a client that went away, ends the
                               // transfer here. Otherwise 150000 bytes go out as 65536, 65536 and
                               // 18928.
                               if (got == 0 || !sink.write(buf, got)) return false;
                               left -= got;
                             }
                             return true;
                           });
}

}  // namespace

bool reachable_path(const std::string& path) {
  if (path.empty() || path[0] != '/') return false;
  // A file or folder whose name begins with a dot stays out of reach (this also rules out "..").
  std::size_t pos = 0;
  // Each turn looks at the name after one slash: "/home/u/.config/x" is refused at its third part.
  // Empty parts from doubled slashes pass.
  while (pos < path.size()) {
    std::size_t next = path.find('/', pos + 1);
    std::string part = path.substr(pos + 1, (next == std::string::npos ? path.size() : next) - pos - 1);
    if (!part.empty() && part[0] == '.') return false;
    if (next == std::string::npos) break;
    pos = next;
  }
  // C file functions stop at a NUL, so they would open a different path from the one checked here.
  return path.find('\0') == std::string::npos;
}

std::string media_mime(const std::string& path) {
  std::string lower;
  // Without a dot the substring is empty and the default type is returned; "clip.MOV" is looked up
  // as ".mov".
  for (char c : path.substr(path.find_last_of('.') == std::string::npos ? path.size() : path.find_last_of('.')))
    lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  static const std::map<std::string, std::string> types = {
      {".mp4", "video/mp4"},      {".m4v", "video/mp4"},        {".mov", "video/quicktime"}, {".webm", "video/webm"},
      {".mkv", "video/x-matroska"}, {".ts", "video/mp2t"},     {".mts", "video/mp2t"},      {".m2ts", "video/mp2t"},
      {".mxf", "application/mxf"}, {".mp3", "audio/mpeg"},     {".m4a", "audio/mp4"},       {".aac", "audio/aac"},
      {".wav", "audio/wav"},       {".ogg", "audio/ogg"},       {".oga", "audio/ogg"},       {".opus", "audio/ogg"},
      {".flac", "audio/flac"},     {".jpg", "image/jpeg"},      {".jpeg", "image/jpeg"},     {".png", "image/png"},
      {".webp", "image/webp"},     {".heic", "image/heic"},     {".gif", "image/gif"}};
  auto it = types.find(lower);
  return it == types.end() ? "application/octet-stream" : it->second;
}

bool start_media_endpoint() {
  // Never deleted, since the detached thread below uses it until the process ends.
  static auto* server = new httplib::Server();
  g_token = random_token();
  // A kept-alive connection holds its worker while it is open, so the pool's size limits how many
  // media elements can read at once.
  server->new_task_queue = [] { return new httplib::ThreadPool(16); };
  // Range reads on a kept-alive connection would otherwise wait out delayed acknowledgements.
  server->set_tcp_nodelay(true);
  server->Get(R"(/([0-9a-f]+)/(.*))", serve_file);
  int port = server->bind_to_any_port("127.0.0.1");
  if (port <= 0) return false;
  // Port and base must be set before the thread starts, as serve_file compares the Host header
  // with this port.
  g_endpoint.port = port;
  g_endpoint.base = "http://127.0.0.1:" + std::to_string(port) + "/" + g_token + "/";
  std::thread([] { server->listen_after_bind(); }).detach();
  return true;
}

const MediaEndpoint& media_endpoint() { return g_endpoint; }

}  // namespace snipora::desktop
