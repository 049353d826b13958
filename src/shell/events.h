#pragma once
// Fan-out of progress events to the serve mode's event streams.
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "shell/call.h"

namespace snipora {

struct EventMessage {
  std::string name;
  std::string payload;  // JSON text
};

struct EventSubscription;  // one listener's queue

std::shared_ptr<EventSubscription> subscribe_events();
void unsubscribe_events(const std::shared_ptr<EventSubscription>& sub);
// Waits up to `wait` for the next event of this listener.
std::optional<EventMessage> next_event(const std::shared_ptr<EventSubscription>& sub,
                                       std::chrono::milliseconds wait);
void publish_event(const std::string& name, const json& payload);

// An application handle whose events go to every subscriber.
AppHandle broadcasting_app_handle();

}  // namespace snipora
