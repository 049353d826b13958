#pragma once
// Child processes: always an argument vector, never a shell; descriptors are close-on-exec.
#include <sys/types.h>

#include <string>
#include <vector>

#include "common/result.h"

namespace snipora::platform {

struct ChildSpec {
  std::vector<std::string> argv;  // argv[0] is looked up on PATH when it has no "/"
  bool pipe_stdin = false;
  bool pipe_stdout = false;
  bool pipe_stderr = false;   // otherwise inherited
  bool quiet = false;         // unpiped stdout/stderr go to /dev/null
  bool new_session = false;   // detach from our process group
};

struct Child {
  pid_t pid = -1;
  int in = -1;   // our end of the child's stdin
  int out = -1;  // our end of the child's stdout
  int err = -1;  // our end of the child's stderr
};

// "Could not start {argv0}: {system error}" on failure.
Result<Child> start_child(const ChildSpec& launch);

// The system's reason of a start_child failure, without the "Could not start {argv0}: " lead.
std::string start_failure_reason(const std::string& error);

// Waits for the child to end and closes our pipe ends; returns the exit status
// (128 + signal number when it was killed), or -1 with errno set when the wait failed.
int wait_child(Child& child);

// Sends SIGKILL (when still running) and reaps.
void kill_child(Child& child);

// Starts a child that nobody waits for; it is reaped on a thread of its own.
Status run_detached(const std::vector<std::string>& argv);

// Whether a program can be found on PATH (or at the given path).
bool program_exists(const std::string& name);

}  // namespace snipora::platform
