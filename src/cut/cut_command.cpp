// Placeholder until this family of commands is built: every call says so plainly.
#include "shell/commands.h"

namespace snipora {

Reply cut_recording(const AppHandle& app, const CutArgs& args) { return not_available("cut_recording"); }

}  // namespace snipora
