// Placeholder until this family of commands is built: every call says so plainly.
#include "shell/commands.h"

namespace snipora {

Reply file_size(const std::string& path) { return not_available("file_size"); }

Reply file_read(const std::string& path, std::uint64_t start, std::uint64_t len) { return not_available("file_read"); }

Reply file_close(const std::string& path) { return not_available("file_close"); }

}  // namespace snipora
