/*
 * Copies each published event into one queue per listener, from which next_event takes them in
 * order. The hub lock guards the list of listeners and each subscription's lock guards its own
 * queue; the two are never held together. A listener gets only events published after it
 * subscribed, and its queue stays in the hub until it unsubscribes.
 */
#include "shell/events.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

namespace snipora {

struct EventSubscription {
  std::mutex lock;
  std::condition_variable ready;
  std::deque<EventMessage> queue;
};

namespace {

std::mutex hub_lock;
std::vector<std::shared_ptr<EventSubscription>>& hub() {
  static auto* h = new std::vector<std::shared_ptr<EventSubscription>>();
  return *h;
}

// A listener that stops reading must not make the core hold events without bound.
constexpr std::size_t kMaxQueued = 10000;

}  // namespace

std::shared_ptr<EventSubscription> subscribe_events() {
  auto sub = std::make_shared<EventSubscription>();
  std::lock_guard<std::mutex> g(hub_lock);
  hub().push_back(sub);
  return sub;
}

// A publisher that copied the list just before may still queue an event here; its shared pointer
// keeps the subscription alive meanwhile.
void unsubscribe_events(const std::shared_ptr<EventSubscription>& sub) {
  std::lock_guard<std::mutex> g(hub_lock);
  auto& h = hub();
  h.erase(std::remove(h.begin(), h.end(), sub), h.end());
}

std::optional<EventMessage> next_event(const std::shared_ptr<EventSubscription>& sub,
                                       std::chrono::milliseconds wait) {
  std::unique_lock<std::mutex> g(sub->lock);
  // The predicate returns at once when an event is already queued and ignores spurious wake-ups.
  if (!sub->ready.wait_for(g, wait, [&] { return !sub->queue.empty(); })) return std::nullopt;
  EventMessage m = std::move(sub->queue.front());
  sub->queue.pop_front();
  return m;
}

void publish_event(const std::string& name, const json& payload) {
  // Invalid UTF-8 in a text must not make an event throw on the emitting thread.
  EventMessage m{name, payload.dump(-1, ' ', false, json::error_handler_t::replace)};
  std::vector<std::shared_ptr<EventSubscription>> subs;
  {
    std::lock_guard<std::mutex> g(hub_lock);
    subs = hub();
  }
  for (auto& s : subs) {
    std::lock_guard<std::mutex> g(s->lock);
    // A full queue loses its oldest event, so the 10001st unread one pushes out the first.
    if (s->queue.size() >= kMaxQueued) s->queue.pop_front();
    s->queue.push_back(m);
    s->ready.notify_one();
  }
}

AppHandle broadcasting_app_handle() {
  AppHandle h;
  h.sink = std::make_shared<std::function<void(const std::string&, const json&)>>(
      [](const std::string& name, const json& payload) { publish_event(name, payload); });
  return h;
}

}  // namespace snipora
