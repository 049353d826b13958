// Placeholder until this family of commands is built: every call says so plainly.
#include "shell/commands.h"

namespace snipora {

Reply voice_clean_cache(const AppHandle& app, const std::string& id, std::uint64_t channels, double strength) { return not_available("voice_clean_cache"); }

}  // namespace snipora
