// Reads the built front end from its folder (SNIPORA_ASSETS, else frontend/dist of the
// source tree), never outside it.
#include "shell/assets.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace snipora {
namespace fs = std::filesystem;

std::string mime_for_path(std::string_view path) {
  auto ends = [&](std::string_view s) { return path.size() >= s.size() && path.substr(path.size() - s.size()) == s; };
  if (ends(".html")) return "text/html; charset=utf-8";
  if (ends(".js") || ends(".mjs")) return "text/javascript; charset=utf-8";
  if (ends(".css")) return "text/css; charset=utf-8";
  if (ends(".json")) return "application/json";
  if (ends(".svg")) return "image/svg+xml";
  if (ends(".png")) return "image/png";
  if (ends(".jpg") || ends(".jpeg")) return "image/jpeg";
  if (ends(".webp")) return "image/webp";
  if (ends(".woff2")) return "font/woff2";
  if (ends(".woff")) return "font/woff";
  if (ends(".wasm")) return "application/wasm";
  if (ends(".mp3")) return "audio/mpeg";
  if (ends(".m4a")) return "audio/mp4";
  if (ends(".onnx")) return "application/octet-stream";
  return "application/octet-stream";
}

std::optional<Asset> find_asset(std::string_view path) {
  const char* env = std::getenv("SNIPORA_ASSETS");
  fs::path root = (env && *env) ? fs::path(env) : fs::path(SNIPORA_SOURCE_DIR) / "frontend" / "dist";
  std::string rel(path);
  if (auto q = rel.find_first_of("?#"); q != std::string::npos) rel.resize(q);
  while (!rel.empty() && rel.front() == '/') rel.erase(0, 1);
  if (rel.empty()) rel = "index.html";
  fs::path candidate = (root / rel).lexically_normal();
  std::error_code ec;
  fs::path base = fs::weakly_canonical(root, ec);
  fs::path full = fs::weakly_canonical(candidate, ec);
  auto [a, b] = std::mismatch(base.begin(), base.end(), full.begin(), full.end());
  if (ec || a != base.end() || !fs::is_regular_file(full, ec)) return std::nullopt;
  std::ifstream in(full, std::ios::binary);
  std::ostringstream buf;
  buf << in.rdbuf();
  return Asset{mime_for_path(full.string()), buf.str()};
}

}  // namespace snipora
