#pragma once
// Files this run created for the front end to fill (exports and work files). Writing,
// cancelling and marking done act only on these.
#include <string>

namespace snipora {

void remember_created_file(const std::string& path);
bool created_this_run(const std::string& path);

// The text of the refusal for any other path.
inline constexpr const char* kNotCreatedHere = "not a file this app created";

}  // namespace snipora
