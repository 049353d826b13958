// zq-gallery: facts, thumbnails, labels and faces of pictures and videos, and
// face boxes of video frames, one JSON line in, at most one JSON line out.
#include <cstdio>

#include "common/picture.h"
#include "common/protocol.h"
#include "gallery/analysers.h"
#include "gallery/facts.h"
#include "gallery/job.h"

extern "C" {
#include <libavutil/log.h>
}

int main() {
  zq::init_decoders();
  zq::init_facts();
  av_log_set_level(AV_LOG_QUIET);
  zq::Analysers analysers = zq::make_analysers(zq::model_folder(), ZQ_CASCADE_DIR);
  while (auto line = zq::read_line(stdin)) {
    try {
      if (auto reply = zq::answer_gallery_line(analysers, *line)) zq::emit(stdout, *reply);
    } catch (const std::exception&) {
      // A job that fails in an unforeseen way gets no reply; the loop goes on.
    }
  }
  return 0;
}
