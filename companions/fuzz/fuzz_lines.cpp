// libFuzzer target: untrusted job lines for both programs (JSON, base64, the
// picture decoders behind them). Built and run by scripts/fuzz/companions.sh.
#include <cstdint>
#include <string>

#include "common/picture.h"
#include "gallery/job.h"
#include "mask/mask_job.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static zq::SubjectFinder finder = [] {
    zq::init_decoders();
    return zq::SubjectFinder{};
  }();
  static zq::Analysers analysers;  // no detectors: the framing is under test
  const std::string line(reinterpret_cast<const char*>(data), size);
  (void)zq::answer_mask_line(finder, line);
  // File jobs write thumbnails where the line says: those are fuzzed through
  // fuzz_files instead, never with a mutated output path.
  if (line.find("thumb") == std::string::npos) (void)zq::answer_gallery_line(analysers, line);
  (void)zq::base64_decode_lenient(line);
  return 0;
}
