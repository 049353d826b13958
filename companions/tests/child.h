// A companion program run as a child with piped standard streams.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace zqtest {

std::string bin(const std::string& name);  // path of a built companion

class Child {
 public:
  // `env` entries "NAME=value" are added to the child's environment.
  explicit Child(const std::string& program, const std::vector<std::string>& env = {});
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  void send(const std::string& text);  // raw bytes, no "\n" added
  // One line without its "\n", or nothing on end of output or after `ms`.
  std::optional<std::string> line(int ms = 20000);
  void close_input();
  int wait();  // exit status, or -signal
  std::string err();  // what the child wrote to standard error so far

 private:
  pid_t pid_ = -1;
  int in_ = -1, out_ = -1, err_ = -1;
  std::string buf_;
  bool waited_ = false;
  int status_ = 0;
};

// Sends every line, closes input and collects all output lines.
std::vector<std::string> run_lines(const std::string& program, const std::vector<std::string>& lines,
                                   const std::vector<std::string>& env = {}, int* status = nullptr);

}  // namespace zqtest
