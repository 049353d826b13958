#pragma once
// The local-media scheme: a request for a percent-encoded local path answered with a window
// of at most 4 MiB of the file. Transport-free: the web view's scheme handler and the
// loopback serve mode both turn their requests into a MediaRequest.
#include <string>
#include <utility>
#include <vector>

#include "shell/call.h"

namespace snipora {

struct MediaRequest {
  std::string uri;  // "zqmedia://localhost/%2Fpath..." or just its path part "/%2Fpath..."
  Headers headers;
};

struct MediaResponse {
  int status = 404;
  std::vector<std::pair<std::string, std::string>> headers;  // in sending order
  Bytes body;
};

// The path text a media URI names: leading "/" removed, percent-decoded, read as UTF-8
// with invalid sequences replaced by U+FFFD.
std::string media_path(const std::string& uri);

// "video/mp4" unless the path's ending says otherwise.
std::string media_content_type(const std::string& path);

// 206 with the window, 404 when the file cannot be opened or is empty, 416 for a range that
// ends before it starts, 500 when the read fails.
MediaResponse serve_media(const MediaRequest& request);

}  // namespace snipora
