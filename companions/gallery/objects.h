// Content labels from the COCO object detector ("objects.onnx", the class
// heat map of a CenterNet; "objects.txt" names its classes, one a line).
#pragma once

#include <string>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/dnn.hpp>

#include "gallery/look.h"

namespace zq {

// The net is fully convolutional: it runs at two sizes, the larger for things
// of ordinary size and the smaller for one that fills the picture. Each side
// is a multiple of 32.
constexpr int kObjectSides[] = {416, 256};

struct ObjectNets {
  std::vector<cv::dnn::Net> nets;  // one a side: a net keeps its input size
  std::vector<std::string> names;
};

// Each class's confidence is its best heat-map peak over both runs; the
// labels come most confident first (ties in class order).
Labels object_labels(ObjectNets& nets, const cv::Mat& picture);

// Labels of per-class peaks, most confident first; classes without a name
// are left out.
Labels rank_labels(const std::vector<float>& peaks, const std::vector<std::string>& names);

}  // namespace zq
