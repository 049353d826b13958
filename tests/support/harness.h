#pragma once
// In-process command harness and throw-away application folders for tests.
#include <chrono>
#include <filesystem>
#include <string>

#include "shell/call.h"

namespace snipora::testing {

// Points HOME and the XDG folders at a fresh temporary folder for the life of the object.
struct TempHome {
  TempHome();
  ~TempHome();
  std::filesystem::path root;
  std::filesystem::path data() const;   // the application data folder
  std::filesystem::path cache() const;  // the application cache folder
};

// Calls a command through the dispatcher and waits for its one answer. The wait only catches a
// command that never answers: real conversions and cuts on a busy machine take minutes.
Reply call(const std::string& name, Payload payload = json::object(), Headers headers = {},
           std::chrono::seconds wait = std::chrono::seconds(300));
inline Reply call_json(const std::string& name, json args) { return call(name, Payload(std::move(args))); }

// Writes a file with the given bytes, creating its folder.
void write_file(const std::filesystem::path& path, std::string_view bytes);
std::string read_file(const std::filesystem::path& path);

}  // namespace snipora::testing
