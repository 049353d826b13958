/*
 * Finds a command by name, runs its wrapper and hands the Reply to the call's responder. A
 * synchronous command runs and answers on the calling thread before dispatch returns; an async one
 * goes through run_blocking. Both paths use run_guarded, which turns exceptions into failed
 * replies. Commands get a copy of the shared application handle, so a handle set later does not
 * reach one already running.
 */
#include "shell/dispatch.h"

#include <atomic>
#include <mutex>
#include <source_location>

#include "shell/panic.h"
#include "shell/pool.h"

namespace snipora {
namespace {

std::mutex app_lock;
// Never freed, so a worker still running during static destruction can read it.
AppHandle& app_slot() {
  static AppHandle* h = new AppHandle();
  return *h;
}

std::atomic<unsigned long long> task_counter{0};

// Runs one command's wrapper: argument errors and work failures are the call's error;
// an exception that escapes is a panic of that one call.
Reply run_guarded(const CommandSpec& entry, const Call& call, unsigned long long task) {
  try {
    ArgReader reader(call);
    return entry.run(reader, app_handle());
  } catch (const ArgError& e) {
    return fail(e.text);
  } catch (const Panic& p) {
    return fail(task_panic_text(task, p.message));
  } catch (const std::exception& e) {
    // The exception does not carry its throw site, so the reported location is this handler.
    report_panic(format_location(std::source_location::current()), std::string(e.what()));
    return fail(task_panic_text(task, std::string(e.what())));
  } catch (...) {
    report_panic(format_location(std::source_location::current()), std::nullopt);
    return fail(task_panic_text(task, std::nullopt));
  }
}

}  // namespace

void set_app_handle(AppHandle app) {
  std::lock_guard<std::mutex> g(app_lock);
  app_slot() = std::move(app);
}

AppHandle app_handle() {
  std::lock_guard<std::mutex> g(app_lock);
  return app_slot();
}

bool dispatch_command(Call call) {
  const CommandSpec* entry = nullptr;
  for (const auto& c : command_table())
    if (call.name == c.name) {
      entry = &c;
      break;
    }
  if (!entry) return false;
  dispatch_spec(*entry, std::move(call));
  return true;
}

void dispatch_spec(const CommandSpec& entry, Call call) {
  unsigned long long task = ++task_counter;
  if (!entry.async) {
    Reply r = run_guarded(entry, call, task);
    if (call.respond) call.respond(std::move(r));
    return;
  }
  // The closure owns copies of the entry and the call, because it may outlive the caller's
  // objects.
  run_blocking([entry, task, call = std::move(call)]() mutable {
    Reply r = run_guarded(entry, call, task);
    if (call.respond) call.respond(std::move(r));
  });
}

void dispatch_or_reject(Call call) {
  // Name and responder are copied first, as the move below empties the call.
  std::string name = call.name;
  Responder respond = call.respond;
  if (!dispatch_command(std::move(call)) && respond) respond(fail("Command " + name + " not found"));
}

}  // namespace snipora
