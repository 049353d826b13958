// libFuzzer target: untrusted job lines for both programs (JSON, base64, the
// picture decoders behind them). Built and run by scripts/fuzz/companions.sh.
#include <cstdint>
#include <string>

#include <unistd.h>

#include "common/picture.h"
#include "gallery/analysers.h"
#include "gallery/job.h"
#include "mask/mask_job.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The programs silence stderr; the fuzzer must keep it for its reports.
  static const bool ready = [] {
    const int saved = dup(2);
    zq::init_decoders();
    dup2(saved, 2);
    close(saved);
    return true;
  }();
  (void)ready;
  // With the picture models of ZQ_MODEL_DIR (scripts/fuzz/companions.sh
  // points it at the build's), as the programs load them.
  static const std::string models = zq::model_folder();
  static zq::SubjectFinder finder = zq::make_subject_finder(
      models + "/" + zq::kSubjectModelFile, ZQ_CASCADE_DIR "/haarcascade_frontalface_default.xml");
  static zq::Analysers analysers = zq::make_analysers(models, ZQ_CASCADE_DIR);
  const std::string line(reinterpret_cast<const char*>(data), size);
  (void)zq::answer_mask_line(finder, line);
  // File jobs write thumbnails where the line says: those are fuzzed through
  // fuzz_files instead, never with a mutated output path.
  if (line.find("thumb") == std::string::npos) (void)zq::answer_gallery_line(analysers, line);
  (void)zq::base64_decode_lenient(line);
  return 0;
}
