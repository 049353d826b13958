// The detectors of this machine behind the analysis rules.
#pragma once

#include <string>

#include "gallery/look.h"

namespace zq {

// Files looked for in `model_dir`, each optional:
//   face_detector.onnx    the objdetect face detector (YuNet layout)
//   face_recognizer.onnx  the objdetect face recogniser (SFace layout, 1x3x112x112 in)
//   classifier.onnx       an image classifier, 1x3x224x224 RGB normalised with the
//                         ImageNet mean and deviation in, 1xN scores out, with
//                         classifier.txt naming the N labels, one a line
// Faces fall back to the Haar cascades in `cascade_dir`; without a
// recogniser there are no prints, without a classifier no labels.
Analysers make_analysers(const std::string& model_dir, const std::string& cascade_dir);

}  // namespace zq
