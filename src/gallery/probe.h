#pragma once
// Gallery probes: one fresh picture reader per batch of paths, fed by a writer thread.
#include <string>
#include <vector>

#include "common/result.h"
#include "shell/call.h"

namespace snipora::gallery {

// The Job line of one path: {"id","path","thumb","want"} in that order, then "\n".
std::string job_line(const std::string& path, const std::string& thumb_folder, std::uint32_t want);

// Runs the reader over the paths; answers the reply list as compact JSON text.
Result<std::string> probe_pictures(const AppHandle& app, const std::string& program,
                                   const std::string& thumb_folder, const std::vector<std::string>& paths,
                                   std::uint32_t want);

}  // namespace snipora::gallery
