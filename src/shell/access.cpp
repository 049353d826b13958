// remember_access and restore_access.
#include "shell/access.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "common/utf8.h"
#include "platform/bookmarks.h"
#include "platform/folders.h"
#include "shell/commands.h"

namespace snipora {
namespace fs = std::filesystem;
namespace {

std::string to_hex(const std::vector<std::uint8_t>& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (auto b : bytes) out += digits[b >> 4], out += digits[b & 15];
  return out;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Takes back what to_hex wrote, in either letter case: "a7" is 10 * 16 + 7 = 167. An odd length or
// one foreign character refuses the whole text.
std::optional<std::vector<std::uint8_t>> from_hex(const std::string& text) {
  if (text.size() % 2) return std::nullopt;
  std::vector<std::uint8_t> out;
  out.reserve(text.size() / 2);
  for (std::size_t i = 0; i < text.size(); i += 2) {
    int hi = hex_digit(text[i]), lo = hex_digit(text[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
  }
  return out;
}

std::uint64_t now_seconds() {
  auto s = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  // A clock set before 1970 counts as 0 instead of wrapping to a huge unsigned value.
  return s < 0 ? 0 : static_cast<std::uint64_t>(s);
}

std::string json_string(const std::string& s) {
  // By default dump throws on invalid UTF-8; replace substitutes it, which also keeps the file
  // valid for the UTF-8 test in read_access_file.
  return json(s).dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace

bool sandboxed_run() { return std::getenv("APP_SANDBOX_CONTAINER_ID") != nullptr; }

std::optional<fs::path> access_file_path() {
  auto data = platform::app_data_folder();
  if (!data) return std::nullopt;
  return *data / "access.json";
}

AccessRecord read_access_file() {
  auto path = access_file_path();
  if (!path) return {};
  std::ifstream in(*path, std::ios::binary);
  if (!in) return {};
  std::ostringstream buf;
  buf << in.rdbuf();
  if (in.bad()) return {};
  std::string text = buf.str();
  if (!is_valid_utf8(text)) return {};
  // With exceptions off, a parse failure comes back as a discarded value.
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return {};
  AccessRecord record;
  for (auto& [key, value] : doc.items()) {
    // One bad member empties the whole result.
    if (!value.is_array() || value.size() != 2 || !value[0].is_number_unsigned() || !value[1].is_string()) return {};
    record[key] = {value[0].get<std::uint64_t>(), value[1].get<std::string>()};
  }
  return record;
}

// Entries from one remember_access call share the same second, so the path decides between them
// and the choice of what to drop stays predictable.
void sort_access_entries(std::vector<std::pair<std::uint64_t, std::string>>& entries) {
  std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first < b.first;
    return a.second < b.second;
  });
}

std::string access_json_text(const AccessRecord& record) {
  std::string out = "{";
  bool first = true;
  for (const auto& [path, entry] : record) {
    if (!first) out += ',';
    first = false;
    out += json_string(path) + ":[" + std::to_string(entry.first) + "," + json_string(entry.second) + "]";
  }
  return out + "}";
}

// Merges the new paths into the stored entries and rewrites the whole file. A path given again
// gets a fresh time and bookmark, while one whose bookmark fails keeps its earlier entry. Failures
// to write are not reported: the answer is the same.
Reply remember_access(const std::vector<std::string>& paths) {
  if (!sandboxed_run()) return Answer();
  AccessRecord record = read_access_file();
  std::uint64_t now = now_seconds();
  for (const auto& path : paths) {
    auto bookmark = platform::create_bookmark(path);
    if (!bookmark) continue;  // no bookmark, no word
    record[path] = {now, to_hex(*bookmark)};
  }
  if (record.size() > kMaxAccessEntries) {
    std::vector<std::pair<std::uint64_t, std::string>> entries;
    for (const auto& [path, entry] : record) entries.emplace_back(entry.first, path);
    sort_access_entries(entries);
    // With 403 entries the excess is 3, so the three oldest go. The sorted list holds copies of
    // the paths, so erasing from the map leaves it intact.
    std::size_t excess = record.size() - kMaxAccessEntries;
    for (std::size_t i = 0; i < excess; ++i) record.erase(entries[i].second);
  }
  auto file = access_file_path();
  if (file) {
    // An error here is left to the stream, which then does not open.
    std::error_code ec;
    fs::create_directories(file->parent_path(), ec);
    std::ofstream out(*file, std::ios::binary | std::ios::trunc);
    if (out) out << access_json_text(record);
  }
  return Answer();
}

// Runs the reverse path of remember_access: hex to bytes, bytes to a resolved bookmark, then
// access is started. An entry that fails to decode or resolve is skipped, so the rest still get
// their turn.
void restore_access() {
  for (const auto& [path, entry] : read_access_file()) {
    auto data = from_hex(entry.second);
    if (!data) continue;
    auto resolved = platform::resolve_bookmark(*data);
    if (!resolved) continue;
    platform::start_bookmark_access(*resolved);
  }
}

}  // namespace snipora
