#pragma once
// The child that keeps the machine awake while the front end saves videos.
#include <sys/types.h>

#include <optional>

namespace snipora {

// The running keep-awake child, if any.
std::optional<pid_t> keep_awake_child();

}  // namespace snipora
