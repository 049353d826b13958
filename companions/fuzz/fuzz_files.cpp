// libFuzzer target: an untrusted file read as a photo, as a video and by the
// raw location scan. Built and run by scripts/fuzz/companions.sh.
#include <cstdint>
#include <cstdio>
#include <string>

#include <unistd.h>

#include "common/picture.h"
#include "gallery/analysers.h"
#include "gallery/facts.h"

extern "C" {
#include <libavutil/log.h>
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    // The programs silence stderr; the fuzzer must keep it for its reports.
    const int saved = dup(2);
    zq::init_decoders();
    zq::init_facts();
    dup2(saved, 2);
    close(saved);
    av_log_set_level(AV_LOG_QUIET);
    return true;
  }();
  (void)ready;
  static const std::string path = "/tmp/zq-fuzz-" + std::to_string(getpid()) + ".bin";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  // The picture models of ZQ_MODEL_DIR (see fuzz_lines.cpp) read whatever
  // picture the file gives: odd sizes, one-pixel rows, flat colours.
  static zq::Analysers analysers = zq::make_analysers(zq::model_folder(), ZQ_CASCADE_DIR);
  zq::json reply = zq::json::object();
  if (auto p = zq::photo(path, reply)) {
    (void)zq::scaled(*p, zq::kThumbSide);
    zq::json seen = zq::json::object();
    zq::look(analysers, *p, 6, seen);
    (void)zq::frame_face_boxes(analysers, *p);
  }
  reply = zq::json::object();
  if (size > 0 && (data[0] & 1)) (void)zq::video(path, reply);
  (void)zq::xyz_location(path);
  zq::Bytes bytes(data, data + size);
  (void)zq::decode_picture(bytes);
  return 0;
}
