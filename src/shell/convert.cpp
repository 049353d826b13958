// Placeholder until this family of commands is built: every call says so plainly.
#include "shell/commands.h"

namespace snipora {

Reply optimize_media(const AppHandle& app, const std::string& path, const std::string& preset) { return not_available("optimize_media"); }

}  // namespace snipora
