#pragma once
// The front end's built files, served to the web view and to the serve mode.
#include <optional>
#include <string>
#include <string_view>

namespace snipora {

struct Asset {
  std::string mime;
  std::string body;
};

// The asset at a URL path ("/" is the page itself), or none.
std::optional<Asset> find_asset(std::string_view path);

std::string mime_for_path(std::string_view path);

// Whether the build carried the front end into the program.
bool assets_embedded();

// Scripts under /sandbox/ run programs written by a language model: their workers get a policy
// of their own that allows compiling code and nothing else (no request, no import, no font).
constexpr const char* kSandboxPolicy = "default-src 'none'; script-src 'unsafe-eval'";
bool sandbox_asset(std::string_view path);

}  // namespace snipora
