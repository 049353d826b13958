// Placeholder until this family of commands is built: every call says so plainly.
#include "shell/commands.h"

namespace snipora {

Reply device_info() { return not_available("device_info"); }

Reply disk_free(const std::string& path) { return not_available("disk_free"); }

}  // namespace snipora
