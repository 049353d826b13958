// device_info and disk_free.
#include "shell/device.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <sstream>

#include "shell/commands.h"
#include "shell/sound_cache.h"

namespace snipora {
namespace {

// A figure of /proc/meminfo in bytes ("MemTotal:  16318460 kB"), none when absent.
std::optional<double> meminfo_bytes(const std::string& text, const std::string& key) {
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    // Matching from column 0 with the colon included keeps a key from hitting a longer name that
    // merely starts with it.
    if (line.rfind(key + ":", 0) != 0) continue;
    std::istringstream fields(line.substr(key.size() + 1));
    double value = 0;
    std::string unit;
    if (!(fields >> value)) return std::nullopt;
    fields >> unit;
    // For the sample line this gives 16318460 * 1024 = 16710103040 bytes; a figure without the kB
    // unit is taken as bytes already.
    return unit == "kB" ? value * 1024.0 : value;
  }
  return std::nullopt;
}

// Reads to the end of the stream instead of asking for a size, because /proc files report a size
// of 0. A file that cannot be opened gives "", which the callers see as no figures or no mounts.
std::string read_all(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// mountinfo writes a space inside a path as "\040", since spaces separate its fields: 0 * 64 + 4 *
// 8 + 0 = 32. A first digit above 3 would not fit a byte, so such text, like a backslash without
// three octal digits after it, is copied unchanged.
std::string unescape_mount(std::string_view field) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size()) {
      char a = field[i + 1], b = field[i + 2], c = field[i + 3];
      if (a >= '0' && a <= '3' && b >= '0' && b <= '7' && c >= '0' && c <= '7') {
        out += static_cast<char>((a - '0') * 64 + (b - '0') * 8 + (c - '0'));
        i += 3;
        continue;
      }
    }
    out += field[i];
  }
  return out;
}

bool is_prefix_by_components(const std::string& mount, const std::string& path) {
  if (mount.empty() || mount[0] != '/' || path.empty() || path[0] != '/') return false;
  // The root needs its own case: its slash is already the boundary, so the check below would look
  // one character too far.
  if (mount == "/") return true;
  if (path.compare(0, mount.size(), mount) != 0) return false;
  // The character after the prefix must be a slash, so "/home" holds "/home/a" but not
  // "/homework".
  return path.size() == mount.size() || path[mount.size()] == '/';
}

}  // namespace

std::vector<MountEntry> parse_mountinfo(std::string_view text) {
  std::vector<MountEntry> out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    // id parent major:minor root mount-point options [optional...] - type source super-options
    std::vector<std::string_view> fields;
    std::size_t i = 0;
    while (i < line.size()) {
      while (i < line.size() && line[i] == ' ') ++i;
      std::size_t j = line.find(' ', i);
      if (j == std::string_view::npos) j = line.size();
      if (j > i) fields.push_back(line.substr(i, j - i));
      i = j;
    }
    if (fields.size() < 7) continue;
    // The optional fields start at index 6 and vary in number, so the type is found from the "-"
    // that ends them. In "36 35 98:0 / /mnt rw shared:1 - ext4 /dev/sda1 rw" the dash is field 7
    // and the type field 8.
    std::size_t dash = 6;
    while (dash < fields.size() && fields[dash] != "-") ++dash;
    if (dash + 1 >= fields.size()) continue;
    out.push_back({unescape_mount(fields[4]), std::string(fields[dash + 1])});
  }
  return out;
}

bool skipped_file_system(const std::string& t) {
  static const std::set<std::string> pseudo = {
      "proc",     "sysfs",      "devpts",    "cgroup",   "cgroup2",    "securityfs", "debugfs",
      "tracefs",  "pstore",     "bpf",       "configfs", "fusectl",    "mqueue",     "hugetlbfs",
      "autofs",   "binfmt_misc", "rpc_pipefs", "nsfs",   "efivarfs",   "selinuxfs",  "devtmpfs",
      "squashfs", "ramfs",      "nfsd",
      // network file systems: asking them may wait on a dead server
      "nfs", "nfs4", "cifs", "smb3", "smbfs", "ncpfs", "afs", "ceph", "glusterfs", "lustre",
      "9p", "davfs", "coda", "fuse.sshfs", "fuse.rclone", "fuse.s3fs", "fuse.gcsfuse",
      "fuse.gvfsd-fuse", "fuse.davfs2", "fuse.curlftpfs", "fuse.glusterfs", "fuse.cephfs"};
  return pseudo.count(t) > 0;
}

std::optional<std::string> volume_for(const std::vector<MountEntry>& mounts, const std::string& path) {
  std::optional<std::string> best;
  for (const auto& m : mounts) {
    if (skipped_file_system(m.fs_type) || !is_prefix_by_components(m.mount_point, path)) continue;
    // Table order matters here: a later mount on the same point covers the earlier one, so >= lets
    // it win.
    if (!best || m.mount_point.size() >= best->size()) best = m.mount_point;
  }
  return best;
}

Reply device_info() {
  long cores = ::sysconf(_SC_NPROCESSORS_ONLN);
  if (cores <= 0) cores = 4;
  std::string meminfo = read_all("/proc/meminfo");
  double total = meminfo_bytes(meminfo, "MemTotal").value_or(0);
  // Without a usable MemTotal, total memory is page count times page size, multiplied as doubles
  // so the product cannot overflow a long.
  if (total <= 0) {
    long pages = ::sysconf(_SC_PHYS_PAGES), page = ::sysconf(_SC_PAGESIZE);
    if (pages > 0 && page > 0) total = static_cast<double>(pages) * static_cast<double>(page);
  }
  double available = meminfo_bytes(meminfo, "MemAvailable").value_or(0);
#if defined(__x86_64__)
  const char* arch = "x86_64";
#elif defined(__aarch64__)
  const char* arch = "aarch64";
#else
  const char* arch = "unknown";
#endif
  json info = json::object();
  info["cores"] = static_cast<std::int64_t>(cores);
  info["ram_gb"] = total / 1e9;
  info["free_ram_gb"] = available / 1e9;
  info["os"] = "linux";
  info["arch"] = arch;
  return Answer(std::move(info));
}

Reply disk_free(const std::string& path_arg) {
  std::string path = path_arg;
  if (path.empty()) path = sound_folder().string();
  auto mounts = parse_mountinfo(read_all("/proc/self/mountinfo"));
  // The longest matching mount point first; one that cannot be asked gives way to the next.
  while (true) {
    auto volume = volume_for(mounts, path);
    if (!volume) return Answer(json(std::uint64_t{0}));
    struct statvfs st {};
    // f_bavail counts the blocks open to unprivileged users, in units of f_frsize: 1000 blocks of
    // 4096 bytes are 4096000 bytes free.
    if (::statvfs(volume->c_str(), &st) == 0)
      return Answer(json(static_cast<std::uint64_t>(st.f_bavail) * static_cast<std::uint64_t>(st.f_frsize)));
    // Drops every entry with this mount point, since asking the same path again would fail the
    // same way. Each round removes at least one entry, so the loop ends, at worst with the answer
    // 0.
    std::erase_if(mounts, [&](const MountEntry& m) { return m.mount_point == *volume; });
  }
}

}  // namespace snipora
