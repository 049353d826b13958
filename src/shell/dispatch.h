#pragma once
// The transport-free entry of every command.
#include <functional>
#include <string>
#include <vector>

#include "shell/args.h"
#include "shell/call.h"

namespace snipora {

struct CommandSpec {
  const char* name;
  bool async;
  std::function<Reply(ArgReader&, const AppHandle&)> run;
};

// The 49 application commands, in table order.
const std::vector<CommandSpec>& command_table();

// Hands the call to its command's wrapper and answers through call.respond, now (sync)
// or later (async). Returns false, answering nothing, for a name not in the table.
bool dispatch_command(Call call);

// Runs one call through a given wrapper exactly as dispatch_command does (tests use it
// to drive wrappers that are not in the table).
void dispatch_spec(const CommandSpec& entry, Call call);

// dispatch_command, answering "Command {} not found" for unknown names.
void dispatch_or_reject(Call call);

// The handle that long jobs emit their progress events through.
void set_app_handle(AppHandle app);
AppHandle app_handle();

}  // namespace snipora
