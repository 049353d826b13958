#pragma once
// Device facts: the volume that holds a path, chosen from the mount table.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace snipora {

struct MountEntry {
  std::string mount_point;
  std::string fs_type;
};

// The entries of a /proc/self/mountinfo text, octal escapes decoded, in table order.
std::vector<MountEntry> parse_mountinfo(std::string_view text);

// File systems that never hold user files, or that may hang when asked (network mounts).
bool skipped_file_system(const std::string& fs_type);

// The mount point of the volume that holds the path: the longest mount point that is
// a prefix of it by whole components, the later one on a tie; none for a relative path.
std::optional<std::string> volume_for(const std::vector<MountEntry>& mounts, const std::string& path);

}  // namespace snipora
