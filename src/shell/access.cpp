// Placeholder until this family of commands is built: every call says so plainly.
#include "shell/commands.h"

namespace snipora {

Reply remember_access(const std::vector<std::string>& paths) { return not_available("remember_access"); }

}  // namespace snipora

#include "shell/access.h"
namespace snipora {
void restore_access() {}
}  // namespace snipora
