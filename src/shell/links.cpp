// Placeholder until this family of commands is built: every call says so plainly.
#include "shell/commands.h"

namespace snipora {

Reply reveal(const std::string& path) { return not_available("reveal"); }

Reply open_url(const std::string& url) { return not_available("open_url"); }

}  // namespace snipora
