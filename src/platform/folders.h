#pragma once
// The application's folders, resolved on every use (tests move them with XDG_* variables).
#include <filesystem>
#include <string>

#include "common/result.h"

namespace snipora::platform {

inline constexpr const char* kAppId = "app.snipora.editor";
inline constexpr const char* kProductName = "Snipora";

// $XDG_DATA_HOME (else ~/.local/share) + app id; "unknown path" when no home is known.
Result<std::filesystem::path> app_data_folder();
// $XDG_CACHE_HOME (else ~/.cache) + app id; "unknown path" when no home is known.
Result<std::filesystem::path> app_cache_folder();
// A sub-folder of the application cache folder, made with any missing parents; "unknown path"
// or the system error's text when it cannot be.
Result<std::filesystem::path> app_cache_subfolder(const std::string& name);
// TMPDIR, else /tmp.
std::filesystem::path temp_folder();
// The user's home folder, when it can be told.
Result<std::filesystem::path> home_folder();
// The XDG videos folder (xdg-user-dir VIDEOS), else ~/Videos.
Result<std::filesystem::path> videos_folder();

// The platform's description of an errno value followed by " (os error N)".
std::string system_error_text(int err);
std::string system_error_text(const std::error_code& ec);

}  // namespace snipora::platform
