// cut_recording: the sound and the cut's folder are checked, then the pipeline runs on
// this blocking worker.
#include "cut/driver.h"
#include "cut/sound.h"
#include "platform/folders.h"
#include "shell/commands.h"
#include "shell/sound_cache.h"

namespace snipora {

Reply cut_recording(const AppHandle& app, const CutArgs& args) {
  SNIPORA_TRY(sound_path, sound_cache_path(args.sound));
  SNIPORA_TRY(cache, platform::app_cache_folder());
  SNIPORA_TRY(samples, cut::load_sound_16k(sound_path, args.channels));
  cut::CutPipelineInput in;
  in.cut_folder = cache / "cut";
  in.tag = args.tag;
  in.lang = args.lang;
  in.format = args.format;
  in.script = args.script;
  in.stt = args.stt;
  in.llm = args.llm;
  in.transcript = args.transcript;
  in.force = args.force;
  in.meta = args.meta.value_or("");
  in.samples = std::move(samples);
  in.duration = args.duration;
  SNIPORA_TRY(answer, cut::run_cut_pipeline(in, app));
  return Answer(std::move(answer));
}

}  // namespace snipora
