#pragma once
// Remembered file access: the paths picked in file dialogs, kept as bookmarks in
// access.json of the application data folder and restored at the start of a sandboxed run.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace snipora {

// path -> (seconds when last remembered, bookmark in lower-case hex), ordered by path bytes.
using AccessRecord = std::map<std::string, std::pair<std::uint64_t, std::string>>;

// The most entries a write leaves in the file.
inline constexpr std::size_t kMaxAccessEntries = 400;

bool sandboxed_run();
std::optional<std::filesystem::path> access_file_path();
// The remembered entries; empty when the file is missing, unreadable or not exactly
// an object of [unsigned integer, string] members.
AccessRecord read_access_file();
// Ascending by seconds, then by path bytes; stable.
void sort_access_entries(std::vector<std::pair<std::uint64_t, std::string>>& entries);
// The compact form written to access.json.
std::string access_json_text(const AccessRecord& record);

// Called by the setup hook in a sandboxed run; silent in every failure.
void restore_access();

}  // namespace snipora
