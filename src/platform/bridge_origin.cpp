#include "platform/bridge_origin.h"

namespace snipora::platform {

bool bridge_allowed(const BridgeRequest& r) {
  if (!r.origin.empty() && r.origin != kAppOrigin) return false;
  // A worker's request may come without its view; then only its origin speaks for it.
  if (!r.has_view) return r.origin == kAppOrigin;
  if (!r.main_view) return false;
  return r.page_uri.rfind(std::string(kAppOrigin) + "/", 0) == 0;
}

bool capture_allowed(const CaptureRequest& r) {
  if (!r.user_media || !r.audio || r.video || r.display || !r.main_view) return false;
  return r.page_uri.rfind(std::string(kAppOrigin) + "/", 0) == 0;
}

}  // namespace snipora::platform
