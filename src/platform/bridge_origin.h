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

}  // namespace snipora::platform
