// keep_awake: one inhibitor child at a time, replaced at every call.
#include "shell/keep_awake.h"

#include <signal.h>
#include <unistd.h>

#include <mutex>
#include <string>

#include "platform/process.h"
#include "shell/commands.h"

namespace snipora {
namespace {

struct Slot {
  std::mutex lock;
  std::optional<platform::Child> child;
};

Slot& slot() {
  static Slot* s = new Slot();  // never torn down: the child ends with us (it watches our pid)
  return *s;
}

}  // namespace

std::optional<pid_t> keep_awake_child() {
  std::lock_guard<std::mutex> g(slot().lock);
  if (!slot().child) return std::nullopt;
  return slot().child->pid;
}

Reply keep_awake(bool on) {
  Slot& s = slot();
  std::lock_guard<std::mutex> g(s.lock);
  if (s.child) {
    ::kill(-s.child->pid, SIGKILL);  // its own group: the inhibitor and the command under it
    platform::kill_child(*s.child);
    s.child.reset();
  }
  if (!on || !platform::program_exists("systemd-inhibit")) return Answer();
  platform::ChildSpec launch;
  launch.new_session = true;
  // The inhibitor holds its lock while its command runs; tail ends when this process ends.
  launch.argv = {"systemd-inhibit", "--what=idle:sleep", "--who=Snipora", "--why=Saving a video",
               "tail", "--pid=" + std::to_string(::getpid()), "-f", "/dev/null"};
  auto child = platform::start_child(launch);
  if (child) s.child = *child;
  return Answer();
}

}  // namespace snipora
