// Placeholder until this family of commands is built: every call says so plainly.
#include "shell/commands.h"

namespace snipora {

Reply store_put(const std::string& name, const std::string& json_text) { return not_available("store_put"); }

Reply store_get(const std::string& name) { return not_available("store_get"); }

Reply store_list(const std::string& prefix) { return not_available("store_list"); }

Reply store_remove(const std::string& name) { return not_available("store_remove"); }

}  // namespace snipora
