// Placeholder until this family of commands is built: every call says so plainly.
#include "shell/commands.h"

namespace snipora {

Reply keep_awake(bool on) { return not_available("keep_awake"); }

}  // namespace snipora
