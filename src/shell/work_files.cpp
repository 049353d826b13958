// Placeholder until this family of commands is built: every call says so plainly.
#include "shell/commands.h"

namespace snipora {

Reply work_file(const std::string& kind, const std::string& name) { return not_available("work_file"); }

Reply work_file_done(const std::string& path) { return not_available("work_file_done"); }

}  // namespace snipora
