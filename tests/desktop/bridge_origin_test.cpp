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

// A request for several devices is decided as a whole: asking for the camera along with the
// microphone refuses both. The last row has the right page and view but asks for no device, and is
// refused as well.
TEST(CaptureOrigin, OnlyTheMicrophoneForTheAppPage) {
  struct Case {
    const char* what;
    CaptureRequest r;
    bool allowed;
  } cases[] = {
      {"microphone, app page", {true, true, false, false, true, "app://localhost/index.html"}, true},
      {"camera and microphone", {true, true, true, false, true, "app://localhost/"}, false},
      {"camera only", {true, false, true, false, true, "app://localhost/"}, false},
      {"the screen", {true, true, false, true, true, "app://localhost/"}, false},
      {"microphone, a remote page", {true, true, false, false, true, "https://evil.example/"}, false},
      {"microphone, a look-alike host", {true, true, false, false, true, "app://localhost.evil/"}, false},
      {"microphone, another view", {true, true, false, false, false, "app://localhost/"}, false},
      {"not a capture request", {false, false, false, false, true, "app://localhost/"}, false},
  };
  // The row's description is printed on failure, as the values alone would not tell which case
  // broke.
  for (const auto& c : cases) EXPECT_EQ(capture_allowed(c.r), c.allowed) << c.what;
}

}  // namespace
}  // namespace snipora::platform
