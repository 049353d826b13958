/*
 * Keeps one mutex per key in a process-wide table and uses the shared pointer's count to tell when
 * an entry can go.
 */
#include "common/keyed_lock.h"

namespace snipora {
namespace {

struct Table {
  std::mutex lock;
  std::map<std::string, std::shared_ptr<std::mutex>> held;
};

Table& table() {
  static auto* t = new Table();
  return *t;
}

}  // namespace

KeyedLock::KeyedLock(std::string key) : key_(std::move(key)) {
  {
    std::lock_guard<std::mutex> g(table().lock);
    auto& m = table().held[key_];
    if (!m) m = std::make_shared<std::mutex>();
    mutex_ = m;
  }
  // Waiting happens after the table's lock is released, so a long wait for one key does not hold
  // up the others.
  mutex_->lock();
}

KeyedLock::~KeyedLock() {
  mutex_->unlock();
  std::lock_guard<std::mutex> g(table().lock);
  auto it = table().held.find(key_);
  // This reference is dropped first, so a count of 1 means that only the table still holds the
  // mutex and nobody is waiting.
  mutex_.reset();
  if (it != table().held.end() && it->second.use_count() == 1) table().held.erase(it);
}

}  // namespace snipora
