#pragma once
// Sound caches: files of interleaved little-endian 32-bit floats at 48 kHz in the
// cache's "sound" folder, named by id + ".f32".
#include <filesystem>
#include <string>

#include "common/result.h"

namespace snipora {

// The "sound" folder of the application cache (the temporary folder when the cache
// folder cannot be told), created when missing.
std::filesystem::path sound_folder();

// The cache file of an id; "bad id" unless the id is non-empty ASCII letters, digits and "-".
Result<std::filesystem::path> sound_cache_path(const std::string& id);

// prefix ("snd" when empty) - microseconds since the epoch - counter, both lower-case hex.
// The counter is shared by every new cache of the process.
std::string new_sound_cache_id(const std::string& prefix);

}  // namespace snipora
