/*
 * Hands jobs to detached worker threads through one locked queue; the idle count, kept under the
 * same lock, decides between waking a worker and starting one.
 */
#include "shell/pool.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace snipora {
namespace {

struct Pool {
  std::mutex lock;
  std::condition_variable wake;
  std::deque<std::function<void()>> jobs;
  int idle = 0;
  int threads = 0;
};

Pool& pool() {
  static Pool* p = new Pool();  // never destroyed: workers may outlive static destruction
  return *p;
}

void worker() {
  Pool& p = pool();
  std::unique_lock<std::mutex> guard(p.lock);
  for (;;) {
    ++p.idle;
    // Returns the predicate's value, so a job queued just as the wait times out is still taken.
    bool got = p.wake.wait_for(guard, std::chrono::seconds(30), [&] { return !p.jobs.empty(); });
    --p.idle;
    if (!got) {
      --p.threads;
      return;
    }
    auto job = std::move(p.jobs.front());
    p.jobs.pop_front();
    guard.unlock();
    job();  // jobs catch their own exceptions
    guard.lock();
  }
}

}  // namespace

void run_blocking(std::function<void()> job) {
  Pool& p = pool();
  std::lock_guard<std::mutex> guard(p.lock);
  p.jobs.push_back(std::move(job));
  // A notified worker counts as idle until it regains the lock, so idle workers are weighed
  // against queued jobs: with one idle, a first job wakes it and a second starts a thread.
  if (p.idle > static_cast<int>(p.jobs.size()) - 1) {
    p.wake.notify_one();
    return;
  }
  ++p.threads;
  std::thread(worker).detach();
}

int blocking_pool_threads() {
  Pool& p = pool();
  std::lock_guard<std::mutex> guard(p.lock);
  return p.threads;
}

}  // namespace snipora
