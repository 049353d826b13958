// transcribe_sound: a sound cache to timed words, put back on the sound they were said with.
#include "cut/options.h"
#include "cut/progress.h"
#include "cut/sound.h"
#include "cut/speech.h"
#include "cut/transcribe.h"
#include "cut/words.h"
#include "shell/commands.h"
#include "shell/sound_cache.h"

namespace snipora {

Reply transcribe_sound(const AppHandle& app, const std::string& sound, std::uint64_t channels,
                       double duration, const ProviderPair& stt, const std::string& lang,
                       const std::optional<std::string>& meta) {
  using namespace cut;
  SNIPORA_TRY(path, sound_cache_path(sound));
  SNIPORA_TRY(samples, load_sound_16k(path, channels));

  // The options come from an empty object, so only the language is set by the caller; a lang that
  // transcription_language does not accept goes out as "auto".
  CutOptions options = read_cut_options(json::object(), 30.0);
  options.lang = transcription_language(lang);
  TranscribeSettings settings;
  settings.model = options.openaiModel;
  settings.language = options.lang;
  settings.provider = stt.provider;
  settings.key = stt.key;
  settings.meta = meta.value_or("");

  // The samples are at 16 kHz, so 48000 of them make 3.0 s. This length is passed beside the
  // caller's duration, which may differ from it.
  const double sound_length = static_cast<double>(samples.size()) / 16000.0;
  SNIPORA_TRY(transcript, transcribe_speech(samples, settings, words_progress_scale(words_progress_sink(app)),
                                            duration, sound_length));

  // A transcript without "words" is passed on as null, which read_transcript_words refuses as not
  // being a sequence; an empty list would be accepted.
  auto found = transcript.find("words");
  SNIPORA_TRY(words, read_transcript_words(found != transcript.end() ? *found : json(nullptr)));
  SpeechLevels map = measure_speech(samples);
  // With no speech spans there is nothing to align to, so the words keep the times they came with.
  if (!map.spans.empty()) words = align_words_to_speech(words, map, timing_source(transcript));

  (void)emit_progress(app, "words-progress", 1.0, "words read");

  // Gives null for a key the transcript lacks, so the answer has both fields either way.
  auto field = [&](const char* key) {
    auto it = transcript.find(key);
    return it != transcript.end() ? *it : json(nullptr);
  };
  json answer = json::object();
  answer["duration"] = field("duration");
  answer["language"] = field("language");
  answer["words"] = write_words_json(words);
  return Answer(std::move(answer));
}

}  // namespace snipora
