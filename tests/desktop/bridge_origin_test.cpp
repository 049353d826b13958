// Only the app's own page in the main window may drive the core through the bridge.
#include <gtest/gtest.h>

#include "platform/bridge_origin.h"

namespace snipora::platform {
namespace {

TEST(BridgeOrigin, OnlyTheAppPageInTheMainWindow) {
  struct Case {
    const char* what;
    BridgeRequest r;
    bool allowed;
  } cases[] = {
      {"app page, no Origin header", {true, true, "app://localhost/index.html", ""}, true},
      {"app page, its own origin", {true, true, "app://localhost/", "app://localhost"}, true},
      {"app page, another origin claimed", {true, true, "app://localhost/", "https://evil.example"}, false},
      {"a remote page in the main view", {true, true, "https://evil.example/", ""}, false},
      {"a look-alike host", {true, true, "app://localhost.evil/", ""}, false},
      {"another view", {true, false, "app://localhost/", "app://localhost"}, false},
      {"no view, app origin (a worker)", {false, false, "", "app://localhost"}, true},
      {"no view, no origin", {false, false, "", ""}, false},
      {"no view, null origin", {false, false, "", "null"}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(bridge_allowed(c.r), c.allowed) << c.what;
}

}  // namespace
}  // namespace snipora::platform
