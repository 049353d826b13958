#pragma once
// Start-up pieces shared by the desktop run and the serve mode.
#include <string>
#include <vector>

#include "common/result.h"

namespace snipora {

// The hosted service's base address: compiled in, replaceable by SNIPORA_API_BASE
// so tests can point it at a fake service.
inline constexpr const char* kHostedBase = "https://api.snipora.app";
std::string hosted_base();

// Remembers the command line so relaunch can start the same program again.
void remember_command_line(int argc, char** argv);

// The setup hook's own steps after the window exists: restore remembered access in a
// sandboxed run, create the data folder and install the crash log.
Status setup_hook();

}  // namespace snipora
