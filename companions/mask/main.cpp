// zq-mask: answers subject-mask jobs, one JSON line in, one JSON line out.
#include <cstdio>

#include "common/picture.h"
#include "common/protocol.h"
#include "mask/mask_job.h"

#ifndef ZQ_CASCADE_DIR
#define ZQ_CASCADE_DIR "/usr/share/opencv4/haarcascades"
#endif

int main() {
  zq::init_decoders();
  const std::string models = zq::model_folder();
  zq::SubjectFinder finder = zq::make_subject_finder(
      models.empty() ? "" : models + "/" + zq::kSubjectModelFile,
      ZQ_CASCADE_DIR "/haarcascade_frontalface_default.xml");
  while (auto line = zq::read_line(stdin)) {
    zq::emit(stdout, zq::answer_mask_line(finder, *line));
  }
  return 0;
}
