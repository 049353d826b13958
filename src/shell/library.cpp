// Placeholder until this family of commands is built: every call says so plainly.
#include "shell/commands.h"

namespace snipora {

Reply library_add(const std::string& kind, const std::string& path) { return not_available("library_add"); }

Reply library_list(const std::string& kind) { return not_available("library_list"); }

Reply library_remove(const std::string& path) { return not_available("library_remove"); }

}  // namespace snipora
