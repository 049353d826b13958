#pragma once
// A lock per name (a file path): work on one name waits for the work before it, work on
// different names runs side by side. The table keeps only names that are held.
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace snipora {

class KeyedLock {
 public:
  explicit KeyedLock(std::string key);
  ~KeyedLock();
  KeyedLock(const KeyedLock&) = delete;
  KeyedLock& operator=(const KeyedLock&) = delete;

 private:
  std::string key_;
  std::shared_ptr<std::mutex> mutex_;
};

}  // namespace snipora
