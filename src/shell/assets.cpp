// The built front end: the table compiled into the program, or a folder on disk
// (SNIPORA_ASSETS, or frontend/dist of the source tree when nothing was embedded).
#include "shell/assets.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <brotli/decode.h>

#include "shell/assets_table.h"

namespace snipora {
namespace fs = std::filesystem;

namespace {

// "/", "", a query or a fragment never name a file of their own.
std::string site_path(std::string_view path) {
  std::string rel(path);
  // Cutting comes before the slashes and the empty check, so "/?v=2" shrinks to "/", then to "",
  // and ends as index.html.
  if (auto q = rel.find_first_of("?#"); q != std::string::npos) rel.resize(q);
  while (!rel.empty() && rel.front() == '/') rel.erase(0, 1);
  if (rel.empty()) rel = "index.html";
  return rel;
}

std::optional<Asset> from_folder(const fs::path& root, const std::string& rel) {
  fs::path candidate = (root / rel).lexically_normal();
  std::error_code ec;
  fs::path base = fs::weakly_canonical(root, ec);
  if (ec) return std::nullopt;
  // Resolves links and ".." in the part that exists, so a link inside the root that points
  // elsewhere shows its real place to the check below. A missing file gives no error here;
  // is_regular_file turns it away.
  fs::path full = fs::weakly_canonical(candidate, ec);
  // Compares whole path components, not characters: with root /a/dist, the path /a/dist2/x stops
  // at "dist" and is refused, where a string prefix test would let it pass.
  auto [a, b] = std::mismatch(base.begin(), base.end(), full.begin(), full.end());
  if (ec || a != base.end() || !fs::is_regular_file(full, ec)) return std::nullopt;
  std::ifstream in(full, std::ios::binary);
  std::ostringstream buf;
  buf << in.rdbuf();
  return Asset{mime_for_path(full.string()), buf.str()};
}

std::optional<Asset> from_table(const std::string& rel) {
  std::string key = "/" + rel;
  for (const EmbeddedAsset* e = kEmbeddedAssets; e->path; ++e) {
    if (key != e->path) continue;
    std::string body(e->size, '\0');
    // Goes in as the room in the buffer and comes back as the bytes written. A count short of the
    // table's size is refused too, since the rest of the body would be zero bytes.
    std::size_t got = body.size();
    if (BrotliDecoderDecompress(static_cast<std::size_t>(e->end - e->begin), e->begin, &got,
                                reinterpret_cast<uint8_t*>(body.data())) != BROTLI_DECODER_RESULT_SUCCESS ||
        got != body.size())
      return std::nullopt;
    return Asset{mime_for_path(key), std::move(body)};
  }
  return std::nullopt;
}

}  // namespace

std::string mime_for_path(std::string_view path) {
  // The length test comes first because the subtraction would wrap around for a path shorter than
  // the suffix. Case counts, so "A.PNG" falls through to application/octet-stream.
  auto ends = [&](std::string_view s) { return path.size() >= s.size() && path.substr(path.size() - s.size()) == s; };
  if (ends(".html")) return "text/html; charset=utf-8";
  if (ends(".js") || ends(".mjs")) return "text/javascript; charset=utf-8";
  if (ends(".css")) return "text/css; charset=utf-8";
  if (ends(".json")) return "application/json";
  if (ends(".webmanifest")) return "application/manifest+json";
  if (ends(".svg")) return "image/svg+xml";
  if (ends(".png")) return "image/png";
  if (ends(".jpg") || ends(".jpeg")) return "image/jpeg";
  if (ends(".webp")) return "image/webp";
  if (ends(".woff2")) return "font/woff2";
  if (ends(".woff")) return "font/woff";
  if (ends(".wasm")) return "application/wasm";
  if (ends(".mp3")) return "audio/mpeg";
  if (ends(".m4a")) return "audio/mp4";
  if (ends(".txt") || ends(".md")) return "text/plain; charset=utf-8";
  return "application/octet-stream";
}

bool assets_embedded() { return kEmbeddedAssetCount > 0; }

bool sandbox_asset(std::string_view path) {
  std::string rel = site_path(path);
  // The slash belongs to the prefix, so "sandboxed.js" does not match.
  return rel.rfind("sandbox/", 0) == 0;
}

std::optional<Asset> find_asset(std::string_view path) {
  std::string rel = site_path(path);
  // A set, non-empty variable wins even over embedded files. The chosen source is final: a file it
  // lacks is not looked for in the next one.
  if (const char* env = std::getenv("SNIPORA_ASSETS"); env && *env) return from_folder(env, rel);
  if (assets_embedded()) return from_table(rel);
  return from_folder(fs::path(SNIPORA_SOURCE_DIR) / "frontend" / "dist", rel);
}

}  // namespace snipora
