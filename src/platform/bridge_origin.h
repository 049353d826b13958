#pragma once
// Who may use the desktop command bridge and the local-file scheme: only the app's own
// page in the main window.
#include <string>

namespace snipora::platform {

inline constexpr const char* kAppOrigin = "app://localhost";

struct BridgeRequest {
  bool has_view = false;      // the request names a web view
  bool main_view = false;     // ... and it is the main window's
  std::string page_uri;       // that view's current page
  std::string origin;         // the request's Origin header, empty when absent
};

bool bridge_allowed(const BridgeRequest& r);

// A web view's request for a capture device (or any other permission).
struct CaptureRequest {
  bool user_media = false;  // a capture request at all (not notifications, location, ...)
  bool audio = false;
  bool video = false;
  bool display = false;     // the screen
  bool main_view = false;
  std::string page_uri;
};

// Spoken requests record the microphone: only the microphone, and only for the app's own page
// in the main window. Everything else is denied.
bool capture_allowed(const CaptureRequest& r);

}  // namespace snipora::platform
