// One zq-mask job line in, one reply out.
#pragma once

#include <string>

#include <opencv2/core.hpp>

#include "common/protocol.h"
#include "mask/subject.h"

namespace zq {

constexpr std::int64_t kDefaultMaskSide = 320;

// Output size for a picture of pw x ph and a longest side of `max`: never
// enlarged, never empty.
cv::Size mask_size(int pw, int ph, std::int64_t max);

json answer_mask_line(SubjectFinder& finder, const std::string& line);

}  // namespace zq
