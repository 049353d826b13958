/*
 * Starts a program with its standard streams on pipes and talks to it a line at a time. Bytes read
 * past a newline stay in buf_ for the next call of line. A child that runs until its input ends
 * needs close_input before wait, or wait blocks. run_lines puts that order together for a whole
 * exchange.
 */
#include "child.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace zqtest {

std::string bin(const std::string& name) { return std::string(ZQ_BIN_DIR) + "/" + name; }

Child::Child(const std::string& program, const std::vector<std::string>& env) {
  int in[2], out[2], err[2];
  // dup2 clears close-on-exec on streams 0 to 2, so the child keeps those copies and no other end
  // of these pipes. If it held in[1] it would not see the end of its own input.
  if (pipe2(in, O_CLOEXEC) || pipe2(out, O_CLOEXEC) || pipe2(err, O_CLOEXEC))
    throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  std::vector<std::string> vars;
  for (char** e = environ; *e; ++e) vars.emplace_back(*e);
  for (const auto& e : env) vars.push_back(e);
  std::vector<char*> envp;
  // The pointers lead into vars, so vars must be complete before this loop.
  for (auto& v : vars) envp.push_back(v.data());
  envp.push_back(nullptr);
  std::string path = program;
  char* argv[] = {path.data(), nullptr};
  const int rc = posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // While the parent still held out[1], a read from out_ would not report the end of output.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  in_ = in[1];
  out_ = out[0];
  err_ = err[0];
  if (rc != 0) throw std::runtime_error("spawn " + program + ": " + std::strerror(rc));
  // A write to an exited child then fails and send throws, instead of a signal ending the tests.
  signal(SIGPIPE, SIG_IGN);
}

Child::~Child() {
  close_input();
  if (!waited_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (out_ >= 0) close(out_);
  if (err_ >= 0) close(err_);
}

void Child::send(const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(in_, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw std::runtime_error("write to child failed");
    done += static_cast<std::size_t>(n);
  }
}

std::optional<std::string> Child::line(int ms) {
  for (;;) {
    // One read can bring several lines or part of one. ms limits each poll, and a tail without a
    // newline is not returned.
    const auto nl = buf_.find('\n');
    if (nl != std::string::npos) {
      std::string l = buf_.substr(0, nl);
      buf_.erase(0, nl + 1);
      return l;
    }
    pollfd p{out_, POLLIN, 0};
    const int r = poll(&p, 1, ms);
    if (r <= 0) return std::nullopt;
    char chunk[65536];
    const ssize_t n = read(out_, chunk, sizeof chunk);
    if (n <= 0) return std::nullopt;
    buf_.append(chunk, static_cast<std::size_t>(n));
  }
}

void Child::close_input() {
  if (in_ >= 0) {
    close(in_);
    in_ = -1;
  }
}

int Child::wait() {
  if (!waited_) {
    int st = 0;
    waitpid(pid_, &st, 0);
    waited_ = true;
    // exit(3) gives 3, an end by signal 9 gives -9.
    status_ = WIFEXITED(st) ? WEXITSTATUS(st) : -WTERMSIG(st);
  }
  return status_;
}

std::string Child::err() {
  std::string all;
  pollfd p{err_, POLLIN, 0};
  while (poll(&p, 1, 0) > 0) {
    char chunk[4096];
    const ssize_t n = read(err_, chunk, sizeof chunk);
    if (n <= 0) break;
    all.append(chunk, static_cast<std::size_t>(n));
  }
  return all;
}

std::vector<std::string> run_lines(const std::string& program, const std::vector<std::string>& lines,
                                   const std::vector<std::string>& env, int* status) {
  Child child(program, env);
  std::string all;
  for (const auto& l : lines) all += l + "\n";
  // Write from a thread so that a long reply cannot block a long input.
  std::thread writer([&] {
    try {
      child.send(all);
    } catch (const std::exception&) {
    }
    // Also runs after a failed send, so that the child sees the end of its input and the reading
    // loop can finish.
    child.close_input();
  });
  std::vector<std::string> out;
  while (auto l = child.line()) out.push_back(*l);
  writer.join();
  const int st = child.wait();
  if (status) *status = st;
  return out;
}

}  // namespace zqtest
