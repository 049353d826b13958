#pragma once
// Stock picture and video search on Pexels and Pixabay, and preview pictures.
#include <cstdint>
#include <string>

#include "common/result.h"
#include "shell/call.h"

namespace snipora::ai {

// The {"items": [...]} text of one search.
Result<std::string> search_stock_media(const std::string& provider, const std::string& key, const std::string& query,
                                       const std::string& orientation, std::uint32_t n, const std::string& kind);

// Letters and digits stay, a space is "+", every other byte "%XX".
std::string query_escape(unsigned char byte);
std::string query_escape(std::string_view text);

// True when the address begins with one of the accepted picture-host prefixes.
bool is_stock_picture_address(const std::string& url);

inline constexpr std::size_t kPreviewLimit = 4u * 1024u * 1024u;

// The base64 of the picture at the address (no redirect is followed).
Result<std::string> fetch_stock_picture(const std::string& url);

// True when the address begins with one of the accepted stock-file prefixes (the sites'
// own file hosts, https only).
bool is_stock_file_address(const std::string& url);

inline constexpr std::uint64_t kStockFileLimit = 300ull * 1024u * 1024u;

// The local copy of a stock clip or picture in the cache's "stock" folder, fetched once
// (no redirect is followed, at most kStockFileLimit bytes) and found again afterwards.
Result<std::string> fetch_stock_file(const std::string& url, std::uint64_t limit = kStockFileLimit);

}  // namespace snipora::ai
