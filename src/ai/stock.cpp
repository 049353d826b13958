/*
 * Searches Pexels or Pixabay for photos and videos and fetches the chosen files and preview
 * pictures. A search builds one request per site and kind, then maps each hit to the same item
 * shape, so the caller sees one JSON layout whichever site answered. Field access goes through
 * member, which turns a missing key into null, so an incomplete hit gives null fields instead of
 * an exception. Downloads are checked against a prefix list, named by a hash of their address and
 * kept in a cache folder. The lock, the partial file and the final rename work together there, so
 * that a cached name stands for a finished download.
 */
#include "common/utf8.h"
#include "ai/stock.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <sstream>

#include "ai/http.h"
#include "ai/reply.h"
#include "ai/services.h"
#include "common/hash.h"
#include "common/keyed_lock.h"
#include "platform/folders.h"
#include "shell/args.h"

namespace snipora::ai {
namespace fs = std::filesystem;
namespace {

// Because null is not an object, lookups can be chained: a missing "videos" gives null, and asking
// that null for "large" gives null again. The result is a copy of the field.
json member(const json& j, const char* key) {
  if (j.is_object() && j.contains(key)) return j[key];
  return nullptr;
}

// The fallback covers a missing name and one that is not a string, so the credit line can be
// joined without a type check.
std::string author(const json& entry, const char* key, const char* fallback) {
  json v = member(entry, key);
  return v.is_string() ? v.get<std::string>() : std::string(fallback);
}

std::uint64_t whole(const json& v) {
  if (v.is_number_unsigned()) return v.get<std::uint64_t>();
  // A negative number would wrap to a huge unsigned value and win the size comparison, so it
  // becomes 0.
  if (v.is_number_integer()) return v.get<std::int64_t>() >= 0 ? static_cast<std::uint64_t>(v.get<std::int64_t>()) : 0;
  return 0;  // floats and anything else count as 0
}

// The smallest MP4 at least 720 pixels on its shorter side, else the biggest.
std::optional<json> pexels_file(const json& entry) {
  std::vector<json> files;
  json list = member(entry, "video_files");
  if (list.is_array())
    for (const auto& f : list)
      if (f.is_object() && member(f, "file_type") == "video/mp4" && member(f, "width").is_number() &&
          member(f, "height").is_number())
        files.push_back(f);
  if (files.empty()) return std::nullopt;
  auto area = [](const json& f) { return whole(f["width"]) * whole(f["height"]); };
  // Ascending area makes the first file that passes the 720 test the smallest one. With 640x360,
  // 1280x720 and 1920x1080 the answer is 1280x720; with 640x360 alone nothing passes and the last,
  // biggest file is returned. Files of equal area keep the site's order.
  std::stable_sort(files.begin(), files.end(), [&](const json& a, const json& b) { return area(a) < area(b); });
  for (const auto& f : files)
    if (std::min(whole(f["width"]), whole(f["height"])) >= 720) return f;
  return files.back();
}

json pexels_video(const json& entry, const json& file) {
  std::string by = author(member(entry, "user"), "name", "Pexels");
  return {{"url", member(file, "link")},        {"type", "video"},
          {"w", member(file, "width")},         {"h", member(file, "height")},
          {"dur", member(entry, "duration")},   {"credit", "Video by " + by + " on Pexels"},
          {"by", by},                           {"page", member(entry, "url")},
          {"preview", member(entry, "image")},  {"source", "pexels"}};
}

json pexels_photo(const json& entry) {
  std::string by = author(entry, "photographer", "Pexels");
  json src = member(entry, "src");
  return {{"url", member(src, "large2x")},    {"type", "image"},
          {"w", member(entry, "width")},      {"h", member(entry, "height")},
          {"credit", "Photo by " + by + " on Pexels"},
          {"by", by},                         {"page", member(entry, "url")},
          {"preview", member(src, "medium")}, {"source", "pexels"}};
}

json pixabay_video(const json& entry) {
  std::string by = author(entry, "user", "Pixabay");
  json videos = member(entry, "videos");
  json large = member(videos, "large");
  json url = member(large, "url");
  // The large rendition is used only when its address is a non-empty string. Size, address and
  // thumbnail are then read from the same rendition, so they describe one file.
  json rendition = (url.is_string() && !url.get<std::string>().empty()) ? large : member(videos, "medium");
  return {{"url", member(rendition, "url")},         {"type", "video"},
          {"w", member(rendition, "width")},         {"h", member(rendition, "height")},
          {"dur", member(entry, "duration")},        {"credit", "Video by " + by + " on Pixabay"},
          {"by", by},                                {"page", member(entry, "pageURL")},
          {"preview", member(rendition, "thumbnail")}, {"source", "pixabay"}};
}

json pixabay_photo(const json& entry) {
  std::string by = author(entry, "user", "Pixabay");
  return {{"url", member(entry, "largeImageURL")}, {"type", "image"},
          {"w", member(entry, "imageWidth")},      {"h", member(entry, "imageHeight")},
          {"credit", "Image by " + by + " on Pixabay"},
          {"by", by},                              {"page", member(entry, "pageURL")},
          {"preview", member(entry, "webformatURL")}, {"source", "pixabay"}};
}

// Translates the orientation words into Pixabay's own; any other word means no restriction. The
// result is one of three fixed words, so the caller adds it to the address unescaped.
std::string pixabay_shape(const std::string& orientation) {
  if (orientation == "portrait") return "vertical";
  if (orientation == "landscape") return "horizontal";
  return "all";
}

}  // namespace

std::string query_escape(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return std::string(1, static_cast<char>(c));
  if (c == ' ') return "+";
  static const char* hex = "0123456789ABCDEF";
  // The high four bits pick the first digit and the low four the second: '&' is 0x26 and becomes
  // "%26". The byte must be unsigned, or the shift of a byte above 0x7F could give a negative
  // index.
  return {'%', hex[c >> 4], hex[c & 15]};
}

std::string query_escape(std::string_view text) {
  std::string out;
  // Works byte by byte, so a character of several UTF-8 bytes becomes several escapes: C3 A9 gives
  // "%C3%A9".
  for (unsigned char c : text) out += query_escape(c);
  return out;
}

Result<std::string> search_stock_media(const std::string& provider, const std::string& key, const std::string& query,
                                       const std::string& orientation, std::uint32_t n, const std::string& kind) {
  // Keeps the count in 1 to 80: 0 becomes 1 and 200 becomes 80. For Pixabay the next step raises 1
  // and 2 to 3, so a search there can return more items than were asked for.
  std::uint32_t size = n == 0 ? 1 : std::min<std::uint32_t>(n, 80);
  bool pixabay = provider == "pixabay";
  if (pixabay) size = std::max<std::uint32_t>(size, 3);
  if (!pixabay && provider != "pexels") return fail("Unknown stock site");
  bool photos = kind == "image";
  // The cut to 80 characters comes before the escaping; cutting afterwards could split a "%XX"
  // group.
  std::string words = query_escape(utf8_head(query, 80));
  std::string per_page = std::to_string(size);

  // The key and the orientation are escaped too, so no caller text can add a parameter.
  HttpRequest r;
  if (!pixabay) {
    r.url = pexels_base() + (photos ? "/v1/search" : "/videos/search") + "?query=" + words +
            "&orientation=" + query_escape(orientation) + "&per_page=" + per_page + (photos ? "" : "&size=medium");
    // Pexels takes the key in a header, while the Pixabay addresses below carry it as a parameter.
    r.headers = {{"Authorization", key}};
  } else if (photos) {
    r.url = pixabay_base() + "/api/?key=" + query_escape(key) + "&q=" + words + "&orientation=" +
            pixabay_shape(orientation) + "&per_page=" + per_page + "&safesearch=true&image_type=photo";
  } else {
    // The video search sends no orientation, so clips of any shape can come back.
    r.url = pixabay_base() + "/api/videos/?key=" + query_escape(key) + "&q=" + words + "&per_page=" + per_page +
            "&safesearch=true";
  }
  auto sent = http_send(r);
  if (!sent) {
    // The address sent to Pixabay contains the key, and this message leaves out the sender's own
    // error text, which the Pexels message appends.
    if (pixabay) return fail("Could not reach Pixabay (check the connection)");
    return fail("Could not reach Pexels: " + sent.error());
  }
  SNIPORA_TRY(text, ai_error_message(std::move(sent.value())));
  SNIPORA_TRY(reply, parse_json_text(text));

  json items = json::array();
  // Pixabay names its list "hits" for both kinds; Pexels names it after the kind. A reply without
  // that list gives an empty "items" array, not an error.
  json list = member(reply, pixabay ? "hits" : photos ? "photos" : "videos");
  if (list.is_array())
    for (const auto& entry : list) {
      if (pixabay) {
        items.push_back(photos ? pixabay_photo(entry) : pixabay_video(entry));
      } else if (photos) {
        // The order of the branches matters: the last one is reached only for Pexels videos, where
        // an entry without a usable MP4 is dropped from the items.
        items.push_back(pexels_photo(entry));
      } else if (auto file = pexels_file(entry)) {
        items.push_back(pexels_video(entry, *file));
      }
    }
  return compact_json({{"items", items}});
}

namespace {

bool starts_with_one_of(const std::string& url, const std::string& list) {
  // The list is split at white space, so a prefix cannot itself contain a space. rfind with
  // position 0 compares at the start of the address only, and an empty list matches nothing.
  std::istringstream prefixes(list);
  std::string p;
  while (prefixes >> p)
    if (url.rfind(p, 0) == 0) return true;
  return false;
}

// The file's ending as the address's path gives it, when it is one the page can open.
std::string file_ending(const std::string& url) {
  // Query and fragment go first, so a dot inside them is not taken for the ending:
  // "/a/clip.MP4?v=1.2" gives ".mp4".
  std::string path = url.substr(0, url.find_first_of("?#"));
  std::size_t slash = path.rfind('/');
  std::size_t dot = path.rfind('.');
  // A dot before the last slash belongs to the host or a folder, as in "/v1.2/clip", so such a
  // path counts as having no ending.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return ".mp4";
  std::string end = path.substr(dot);
  for (char& c : end) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* ok : {".mp4", ".m4v", ".mov", ".webm", ".jpg", ".jpeg", ".png", ".webp"})
    if (end == ok) return end;
  return ".mp4";
}

}  // namespace

bool is_stock_picture_address(const std::string& url) { return starts_with_one_of(url, stock_picture_prefixes()); }

bool is_stock_file_address(const std::string& url) {
  // A line break or a NUL would let the address say more than the prefix shows.
  for (unsigned char c : url)
    if (c <= ' ' || c == 0x7f) return false;
  return starts_with_one_of(url, stock_file_prefixes());
}

Result<std::string> fetch_stock_file(const std::string& url, std::uint64_t limit) {
  if (!is_stock_file_address(url)) return fail("Not a stock file");
  SNIPORA_TRY(folder, platform::app_cache_subfolder("stock"));
  // The name depends on the address alone, so a later call for the same address finds the same
  // file and the same lock key.
  fs::path copy = folder / (hex16(fnv1a64(url)) + file_ending(url));
  std::error_code ec;
  // Two makes asking for one clip download it once.
  KeyedLock guard(copy.string());
  // A non-empty file under the final name is taken as complete, because this function gives that
  // name only by the rename below. This check has to follow the lock: a caller that waited then
  // finds the file the earlier one made. A missing file sets ec and leads on to the download.
  if (auto size = fs::file_size(copy, ec); !ec && size > 0) return copy.string();
  fs::path partial = copy;
  partial += ".partial";
  HttpRequest r;
  r.url = url;
  r.body_limit = static_cast<std::size_t>(limit);
  r.save_to = partial.string();
  auto sent = http_send(r);
  // Every failure after the request goes through here, so no partial file is left for the next
  // try. The removal overwrites ec, so an error text built from ec must be made before the call,
  // as the argument after the rename is.
  auto give_up = [&](std::string text) -> Result<std::string> {
    fs::remove(partial, ec);
    return fail(std::move(text));
  };
  if (!sent) return give_up("Could not download the stock clip: " + sent.error());
  // A response can arrive and its body still fail, so this is checked apart from the sending
  // error.
  if (sent->body_error) return give_up("Could not download the stock clip: " + *sent->body_error);
  // No redirect is followed, so a 3xx is no file either.
  if (sent->status != 200) return give_up("Could not download the stock clip (status " + std::to_string(sent->status) + ")");
  if (auto size = fs::file_size(partial, ec); ec || size == 0) return give_up("Could not download the stock clip: it is empty");
  // Both names are in one folder, so the file only changes its name, and the final name never
  // shows a half-written clip.
  fs::rename(partial, copy, ec);
  if (ec) return give_up(platform::system_error_text(ec));
  return copy.string();
}

Result<std::string> fetch_stock_picture(const std::string& url) {
  HttpRequest r;
  r.url = url;
  r.body_limit = kPreviewLimit;
  auto sent = http_send(r);
  // No redirect is followed, so a 3xx is no picture either.
  if (!sent || sent->status >= 300) return fail("Could not fetch the picture");
  if (sent->body_error) return fail(*sent->body_error);
  const std::string& b = sent->body;
  // With no save_to set, the picture is read from the body in memory. Base64 turns 3 bytes into 4
  // characters, so a picture of 4 MiB gives about 5.6 million characters.
  return encode_base64(reinterpret_cast<const std::uint8_t*>(b.data()), b.size());
}

}  // namespace snipora::ai
