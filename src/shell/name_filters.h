#pragma once
// The filters that turn names from the front end into file names, and the path
// arithmetic the store, library and export commands share.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace snipora {

// A Unicode letter or number: Alphabetic, or general category Nd, Nl or No.
bool is_alphanumeric(char32_t c);

// Store names (and library kinds): alphanumerics, "-" and "_" stay; the rest is dropped.
std::string clean_store_name(std::string_view name);
// Export names: alphanumerics, space, "-", "_" stay; the rest becomes "_"; trimmed.
std::string clean_export_name(std::string_view name);
// Project folder and project file names: as export names, and "." stays too.
std::string sanitize_file_name(std::string_view name);
// Note suffixes: alphanumerics, space, "-", "_" stay; the rest is dropped; trimmed.
std::string clean_note_suffix(std::string_view suffix);
// Work kinds: ASCII letters and digits only; the rest is dropped.
std::string clean_work_kind(std::string_view kind);
// Work names: alphanumerics, "-", "_", "." stay; the rest becomes "_".
std::string clean_work_name(std::string_view name);

// Bytes that are not UTF-8 become U+FFFD (one per maximal invalid run start).
std::string lossy_utf8(std::string_view bytes);

// A path split at its last component. Separators at the end and "." components
// (other than a leading one) do not count as components.
struct PathSplit {
  std::string folder;  // the path less its last component ("" for a bare name)
  std::string last;    // the last component
};
// None for a path without components (empty, or a root).
std::optional<PathSplit> split_last_component(std::string_view path);

// Whether `path` is `base` or lies inside it, after resolving both (symbolic links and
// "..") as far as they exist.
bool is_inside(const std::filesystem::path& path, const std::filesystem::path& base);

}  // namespace snipora
