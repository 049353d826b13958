#pragma once
// Remembered access to files the user picked. On this platform nothing grants access per
// file, so a bookmark only records the file's absolute path: it resolves while the file
// is still there, and starting access to it grants nothing more than the process has.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace snipora::platform {

// The bookmark of an existing file; none when the file is not there.
std::optional<std::vector<std::uint8_t>> create_bookmark(const std::string& path);

// The path a bookmark names, when it is one of ours and the file is still there.
std::optional<std::string> resolve_bookmark(const std::vector<std::uint8_t>& data);

// Starts access to a resolved path for the rest of the run.
bool start_bookmark_access(const std::string& path);

// The paths whose access was started in this run, in order.
std::vector<std::string> accessed_paths();

}  // namespace snipora::platform
