#pragma once
// The work of every application command, one function each. The command table
// (command_table.cpp) reads the arguments and calls these; each lives with its subsystem.
#include <optional>
#include <string>
#include <vector>

#include "shell/args.h"
#include "shell/call.h"

namespace snipora {

// Start-up and crash log (shell/crash_log.cpp)
Reply last_crash();
Reply api_base();
Reply relaunch();

// Sound caches and device facts (shell/sound_cache.cpp, shell/device.cpp)
Reply cache_new(const std::string& prefix);
Reply cache_append(const std::string& id, const Bytes& body);
Reply cache_read(const std::string& id, std::uint64_t start, std::uint64_t len);
Reply cache_size(const std::string& id);
Reply cache_remove(const std::string& id);
Reply device_info();
Reply disk_free(const std::string& path);
// The primary sound track of a local file decoded by the core (shell/sound_decode.cpp).
Reply sound_decode(const std::string& path, const std::string& prefix);

// Local files (shell/local_files.cpp)
Reply file_size(const std::string& path);
Reply file_read(const std::string& path, std::uint64_t start, std::uint64_t len);
Reply file_close(const std::string& path);

// Document store and music library (shell/store.cpp, shell/library.cpp)
Reply store_put(const std::string& name, std::string_view json_text);
// store_get answers a document this large as raw bytes, a smaller one as a JSON string.
inline constexpr std::size_t kRawStoreAnswerFrom = 1 << 20;
Reply store_get(const std::string& name);
Reply store_list(const std::string& prefix);
Reply store_remove(const std::string& name);
Reply library_add(const std::string& kind, const std::string& path);
Reply library_list(const std::string& kind);
Reply library_remove(const std::string& path);

// Exports, project folders, work files and links (shell/exports.cpp, shell/work_files.cpp, shell/links.cpp)
struct ProjectFile {
  std::string name;
  std::string text;
};
Reply export_open(const std::string& name);
Reply export_write(const std::string& path, std::uint64_t pos, const Bytes& body);
Reply export_cancel(const std::string& path);
Reply project_export(const std::string& name, const std::vector<ProjectFile>& files);
Reply write_beside(const std::string& video, const std::string& suffix, const std::string& text);
Reply work_file(const std::string& kind, const std::string& name);
Reply work_file_done(const std::string& path);
Reply reveal(const std::string& path);
Reply open_url(const std::string& url);

// Remembered access, keeping awake, conversion (shell/access.cpp, shell/keep_awake.cpp, shell/convert.cpp)
Reply remember_access(const std::vector<std::string>& paths);
Reply keep_awake(bool on);
Reply optimize_media(const AppHandle& app, const std::string& path, const std::string& preset);

// AI and online services (ai/commands.cpp)
Reply ai_chat(const std::string& provider, const std::string& key, const std::string& model,
              const std::string& quality, const std::string& system, const std::string& user,
              const json& schema, const std::optional<std::string>& meta);
Reply ai_transcribe(const std::string& provider, const std::string& key, const std::string& language,
                    const std::string& prompt, const std::string& meta, const Bytes& body);
Reply ai_chat_images(const std::string& provider, const std::string& key, const std::string& system,
                     const std::string& user, const std::vector<std::string>& images, const json& schema,
                     const std::optional<std::string>& meta);
Reply stock_search(const std::string& provider, const std::string& key, const std::string& query,
                   const std::string& orientation, std::uint32_t n, const std::string& kind);
Reply stock_preview(const std::string& url);
// The local copy of a stock clip or picture (downloaded once into the cache).
Reply stock_file(const std::string& url);
Reply auth_poll(const std::string& d);
Reply account(const std::string& token);
Reply broll_search(const std::string& token, const std::string& query, const std::string& orientation,
                   std::uint32_t n);

// Transcription (cut/transcribe_command.cpp)
Reply transcribe_sound(const AppHandle& app, const std::string& sound, std::uint64_t channels,
                       double duration, const ProviderPair& stt, const std::string& lang,
                       const std::optional<std::string>& meta);

// The cut (cut/cut_command.cpp)
struct CutArgs {
  std::string sound;
  std::uint64_t channels = 1;
  double duration = 0;
  std::string tag;
  std::optional<ProviderPair> stt;
  std::optional<ProviderPair> llm;
  std::string lang;
  std::string format;
  std::string script;
  bool force = false;
  std::optional<std::string> meta;
  std::optional<json> transcript;
};
Reply cut_recording(const AppHandle& app, const CutArgs& args);

// Voice cleaning (voice/voice_command.cpp)
Reply voice_clean_cache(const AppHandle& app, const std::string& id, std::uint64_t channels, double strength);

// Gallery and subject bridges (gallery/commands.cpp)
Reply gallery_scan(const std::string& dir);
Reply gallery_probe(const AppHandle& app, const std::vector<std::string>& paths, std::uint32_t want);
Reply gallery_ready();
Reply pack_base();
Reply gallery_clear();
Reply face_detect(const std::string& b64);
Reply subject_mask(const std::string& b64, std::optional<std::uint32_t> max);

// The answer of a command whose work has not been built yet.
inline Reply not_available(const char* command) { return fail(std::string("not available yet: ") + command); }

}  // namespace snipora
