// The detectors of this machine behind the analysis rules.
#pragma once

#include <string>

#include "gallery/look.h"

namespace zq {

// Model files looked for in `model_dir`, each optional (scripts/setup makes
// them, tools/models/convert.py):
constexpr const char* kFaceDetectorFile = "face_detector_blaze.onnx";
constexpr const char* kFacePrintFile = "face_print.onnx";
constexpr const char* kObjectsFile = "objects.onnx";
constexpr const char* kObjectNamesFile = "objects.txt";

// Faces fall back to the Haar cascades in `cascade_dir`; without the print
// net there are no prints, without the object detector no labels.
Analysers make_analysers(const std::string& model_dir, const std::string& cascade_dir);

}  // namespace zq
