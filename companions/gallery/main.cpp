// zq-gallery: facts, thumbnails, labels and faces of pictures and videos, and
// face boxes of video frames, one JSON line in, at most one JSON line out.
#include <cstdio>

#include "common/picture.h"
#include "common/protocol.h"
#include "gallery/analysers.h"
#include "gallery/facts.h"
#include "gallery/pipeline.h"

extern "C" {
#include <libavutil/log.h>
}

int main() {
  zq::init_decoders();
  zq::init_facts();
  av_log_set_level(AV_LOG_QUIET);
  const std::string models = zq::model_folder();
  zq::serve_lines(stdin, stdout, [&] { return zq::make_analysers(models, ZQ_CASCADE_DIR); },
                  zq::worker_count());
  return 0;
}
