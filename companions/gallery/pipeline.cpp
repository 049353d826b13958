/*
 * Answers a stream of job lines on several threads while keeping the replies in input order. A
 * reader thread numbers and queues the lines, workers file each reply under its line's number, and
 * the calling thread writes whichever number is next. They share one state behind one mutex, which
 * is released while a job runs and while a reply is written. At the end of input the reader sets a
 * flag, the workers empty the queue and leave, and the threads are joined.
 */
#include "gallery/pipeline.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include <sched.h>

#include "common/protocol.h"
#include "gallery/job.h"

namespace zq {

int worker_count() {
  cpu_set_t set;
  CPU_ZERO(&set);
  int n = 1;
  // Counts the affinity mask, so a process pinned to 2 of 16 cores gets 2; if the call fails, n
  // stays 1.
  if (sched_getaffinity(0, sizeof(set), &set) == 0) n = CPU_COUNT(&set);
  return std::clamp(n, 1, 8);
}

namespace {

struct Shared {
  std::mutex m;
  std::condition_variable work, done, room;
  std::deque<std::pair<std::size_t, std::string>> waiting;
  std::map<std::size_t, std::optional<json>> replies;
  std::size_t read = 0;     // lines read so far
  std::size_t written = 0;  // lines whose turn to be written has passed
  std::size_t idle = 0;
  bool end = false;
  std::vector<std::thread> workers;
};

void work(Shared& s, const std::function<Analysers()>& make) {
  Analysers analysers = make();
  std::unique_lock lock(s.m);
  for (;;) {
    ++s.idle;
    s.work.wait(lock, [&] { return !s.waiting.empty() || s.end; });
    --s.idle;
    if (s.waiting.empty()) return;
    auto [seq, line] = std::move(s.waiting.front());
    s.waiting.pop_front();
    lock.unlock();
    std::optional<json> reply;
    try {
      reply = answer_gallery_line(analysers, line);
    } catch (const std::exception&) {
      // A job that fails in an unforeseen way gets no reply; the loop goes on.
    }
    lock.lock();
    // A failed job is filed too, as an empty optional; without an entry the writer would wait for
    // this number forever.
    s.replies[seq] = std::move(reply);
    s.done.notify_all();
  }
}

}  // namespace

void serve_lines(std::FILE* in, std::FILE* out, const std::function<Analysers()>& make, int workers) {
  Shared s;
  const std::size_t ahead = 2 * static_cast<std::size_t>(std::max(workers, 1));
  std::thread reader([&] {
    while (auto line = read_line(in)) {
      std::unique_lock lock(s.m);
      s.room.wait(lock, [&] { return s.read - s.written < ahead; });
      s.waiting.emplace_back(s.read++, std::move(*line));
      // A notified worker counts as idle until it wakes, so idle is compared with the queue
      // length: one idle worker and two waiting lines start another thread.
      if (s.idle < s.waiting.size() && s.workers.size() < static_cast<std::size_t>(std::max(workers, 1)))
        s.workers.emplace_back(work, std::ref(s), std::cref(make));
      s.work.notify_one();
    }
    std::lock_guard lock(s.m);
    s.end = true;
    s.work.notify_all();
    s.done.notify_all();
  });

  std::unique_lock lock(s.m);
  for (;;) {
    s.done.wait(lock, [&] { return s.replies.count(s.written) || (s.end && s.written == s.read); });
    auto it = s.replies.find(s.written);
    if (it == s.replies.end()) break;
    std::optional<json> reply = std::move(it->second);
    s.replies.erase(it);
    ++s.written;
    s.room.notify_all();
    lock.unlock();
    if (reply) emit(out, *reply);
    lock.lock();
  }
  lock.unlock();
  reader.join();
  // No thread is started once the reader has ended.
  for (auto& t : s.workers) t.join();
}

}  // namespace zq
