// Placeholder until this family of commands is built: every call says so plainly.
#include "shell/commands.h"

namespace snipora {

Reply transcribe_sound(const AppHandle& app, const std::string& sound, std::uint64_t channels,
                       double duration, const ProviderPair& stt, const std::string& lang,
                       const std::optional<std::string>& meta) { return not_available("transcribe_sound"); }

}  // namespace snipora
