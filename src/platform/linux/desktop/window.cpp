// Placeholder until the GTK window lands.
#include <cstdio>

#include "platform/desktop.h"

namespace snipora::platform {
int run_desktop(int, char**) {
  std::fprintf(stderr, "snipora: the desktop window is not built yet; start with --serve\n");
  return 1;
}
}  // namespace snipora::platform
