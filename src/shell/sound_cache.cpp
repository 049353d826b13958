// Placeholder until this family of commands is built: every call says so plainly.
#include "shell/commands.h"

namespace snipora {

Reply cache_new(const std::string& prefix) { return not_available("cache_new"); }

Reply cache_append(const std::string& id, const Bytes& body) { return not_available("cache_append"); }

Reply cache_read(const std::string& id, std::uint64_t start, std::uint64_t len) { return not_available("cache_read"); }

Reply cache_size(const std::string& id) { return not_available("cache_size"); }

Reply cache_remove(const std::string& id) { return not_available("cache_remove"); }

}  // namespace snipora
