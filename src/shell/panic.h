#pragma once
// Panics: an unrecoverable failure of one piece of work. panic() reports to the installed
// hook (the crash log, then standard error) and throws; the command layer turns it into
// a rejection of that one command and the process goes on.
#include <exception>
#include <filesystem>
#include <optional>
#include <source_location>
#include <string>

namespace snipora {

struct Panic : std::exception {
  std::optional<std::string> message;
  const char* what() const noexcept override { return message ? message->c_str() : "panic"; }
};

std::string format_location(const std::source_location& loc);

[[noreturn]] void panic(std::string message, std::source_location loc = std::source_location::current());

// Calls the hook for a failure that was raised elsewhere (a foreign exception).
void report_panic(const std::string& location, const std::optional<std::string>& message);

// One crash.log record: "<secs> panicked at <location>[:\n<message>]\n".
std::string crash_record(long long unix_seconds, const std::string& location,
                         const std::optional<std::string>& message);

// Installs the hook that appends to `log_path`, keeping the one before it; also records
// std::terminate and fatal signals before the process ends.
void install_crash_log_hook(const std::filesystem::path& log_path);

// The text a rejected call carries for a panic of task n.
std::string task_panic_text(unsigned long long task, const std::optional<std::string>& message);

}  // namespace snipora
