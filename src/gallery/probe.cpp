#include "gallery/probe.h"

#include <thread>

#include "common/utf8.h"
#include "gallery/companions.h"
#include "platform/process.h"

namespace snipora::gallery {

std::string job_line(const std::string& path, const std::string& thumb_folder, std::uint32_t want) {
  // Written by hand: the reader relies on this key order, which a JSON object would sort.
  std::string thumb = utf8_lossy((std::filesystem::path(thumb_folder) / thumb_name(path)).string());
  return "{\"id\":" + json(path).dump() + ",\"path\":" + json(path).dump() + ",\"thumb\":" + json(thumb).dump() +
         ",\"want\":" + std::to_string(want) + "}\n";
}

Result<std::string> probe_pictures(const AppHandle& app, const std::string& program,
                                   const std::string& thumb_folder, const std::vector<std::string>& paths,
                                   std::uint32_t want) {
  platform::ChildSpec launch;
  launch.argv = {program};
  launch.pipe_stdin = launch.pipe_stdout = true;
  launch.quiet = true;
  auto started = platform::start_child(launch);
  if (!started) {
    return fail("Could not start the picture reader: " + start_reason(started.error(), program));
  }
  platform::Child child = *started;
  std::vector<std::string> lines;
  lines.reserve(paths.size());
  for (const auto& p : paths) lines.push_back(job_line(p, thumb_folder, want));

  int input = child.in;
  child.in = -1;  // the writer owns it now
  std::thread writer;
  try {
    writer = std::thread([input, lines = std::move(lines)] {
      for (const auto& l : lines)
        if (!write_all(input, l)) break;
      ::close(input);
    });
  } catch (...) {
    // No writer: the reader must not outlive the call unreaped.
    ::close(input);
    platform::kill_child(child);
    throw;
  }

  json replies = json::array();
  LineReader reader;
  reader.fd = child.out;
  std::string line;
  while (read_line(reader, line) == LineStatus::ok) {
    if (!is_valid_utf8(line)) break;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    json v = json::parse(line, nullptr, false);
    if (v.is_discarded()) continue;
    replies.push_back(std::move(v));
    app.emit("gallery-progress", json(replies.size()));
  }
  // A reader that stopped early must not leave the writer blocked on a full pipe.
  ::close(child.out);
  child.out = -1;
  writer.join();
  platform::wait_child(child);
  return replies.dump();
}

}  // namespace snipora::gallery
