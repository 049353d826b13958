/*
 * Starts programs from an argument vector through posix_spawnp and reaps them. start_child hands
 * out a Child holding the pid and our pipe ends; that Child must later go to wait_child or
 * kill_child, which reap the process and close those ends. run_detached gives this duty to a
 * thread. A value of -1 marks a descriptor or pid that is not held.
 */
#include "platform/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/folders.h"

extern char** environ;

namespace snipora::platform {
namespace {

void close_fd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

}  // namespace

bool program_exists(const std::string& name) {
  if (name.find('/') != std::string::npos) return ::access(name.c_str(), X_OK) == 0;
  const char* path = std::getenv("PATH");
  std::string p = path ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= p.size()) {
    std::size_t end = p.find(':', start);
    if (end == std::string::npos) end = p.size();
    std::string dir = p.substr(start, end - start);
    if (!dir.empty() && ::access((dir + "/" + name).c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

Result<Child> start_child(const ChildSpec& launch) {
  if (launch.argv.empty()) return fail("Could not start: no program");
  int in[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1};
  auto cleanup = [&] {
    for (int* p : {in, out, err}) close_fd(p[0]), close_fd(p[1]);
  };
  if ((launch.pipe_stdin && ::pipe2(in, O_CLOEXEC) != 0) || (launch.pipe_stdout && ::pipe2(out, O_CLOEXEC) != 0) ||
      (launch.pipe_stderr && ::pipe2(err, O_CLOEXEC) != 0)) {
    // Saved before cleanup, whose close calls may overwrite errno.
    int e = errno;
    cleanup();
    return fail("Could not start " + launch.argv[0] + ": " + system_error_text(e));
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The copies on 0, 1 and 2 lose close-on-exec while the pipe originals keep it, so the child
  // holds no spare end that would hold back an end-of-file.
  if (launch.pipe_stdin) posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  if (launch.pipe_stdout) posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  else if (launch.quiet) posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  if (launch.pipe_stderr) posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  else if (launch.quiet) posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  if (!launch.pipe_stdin) posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);

  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
  if (launch.new_session) flags |= POSIX_SPAWN_SETSID;
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  // Ignored signals and the blocked mask would otherwise pass through exec into the child.
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, flags);

  std::vector<char*> argv;
  for (const auto& a : launch.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  // Returns the error number itself rather than setting errno.
  int rc = posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) {
    cleanup();
    return fail("Could not start " + launch.argv[0] + ": " + system_error_text(rc));
  }
  Child c;
  c.pid = pid;
  // Our copies of the child's ends must go: with out[1] still open here, reading c.out would never
  // reach end-of-file.
  close_fd(in[0]);
  close_fd(out[1]);
  close_fd(err[1]);
  c.in = in[1];
  c.out = out[0];
  c.err = err[0];
  return c;
}

std::string start_failure_reason(const std::string& error) {
  auto c = error.find(": ");
  return c == std::string::npos ? error : error.substr(c + 2);
}

// Closing stdin first lets a child that reads to its end finish. Output must be drained
// beforehand, as a child blocked on a full pipe never ends. A child killed by SIGKILL gives 128 +
// 9 = 137.
int wait_child(Child& child) {
  close_fd(child.in);
  int status = 0;
  int code = -1;
  int wait_errno = 0;
  if (child.pid > 0) {
    pid_t got;
    while ((got = ::waitpid(child.pid, &status, 0)) < 0 && errno == EINTR) {
    }
    // A failed wait tells nothing of how the child ended: never read it as a clean exit.
    if (got < 0) wait_errno = errno;
    else code = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
  }
  close_fd(child.out);
  close_fd(child.err);
  // A second call then returns -1 without waiting on a pid that the system may have reused.
  child.pid = -1;
  if (wait_errno) errno = wait_errno;
  return code;
}

void kill_child(Child& child) {
  // The guard matters, since kill with -1 would signal every process we may reach.
  if (child.pid > 0) ::kill(child.pid, SIGKILL);
  wait_child(child);
}

Status run_detached(const std::vector<std::string>& argv) {
  ChildSpec launch;
  launch.argv = argv;
  launch.quiet = true;
  launch.new_session = true;
  auto child = start_child(launch);
  if (!child) return child.take_error();
  Child c = *child;
  std::thread([c]() mutable { wait_child(c); }).detach();
  return ok_status();
}

}  // namespace snipora::platform
