// voice_clean_cache: a cleaned, mono copy of a sound cache in a new cache.
#include "shell/commands.h"
#include "shell/sound_cache.h"
#include "voice/clean_voice.h"

namespace snipora {

Reply voice_clean_cache(const AppHandle& app, const std::string& id, std::uint64_t channels, double strength) {
  SNIPORA_TRY(input, sound_cache_path(id));
  // One or two channels (0 reads as one); more would only size a huge block buffer.
  if (channels > voice::kMaxChannels) return fail("bad channels");
  const std::string out_id = new_sound_cache_id("voice");
  SNIPORA_TRY(output, sound_cache_path(out_id));
  SNIPORA_TRY(length, voice::file_length(input, channels));
  const bool long_mode = length > voice::kLongModeFrames;
  auto progress = [app](double f) { voice::emit_voice_progress(app, f); };
  if (auto done = voice::clean_voice(input, channels, output, long_mode, progress, static_cast<float>(strength)); !done)
    return done.take_error();
  return Answer(out_id);
}

}  // namespace snipora
