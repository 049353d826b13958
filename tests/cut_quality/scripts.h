#pragma once
#include <vector>

#include "cut_quality/recording.h"

namespace snipora::cutq {

// The short recordings: clean ones, lines that share phrases, takes said again, reworded
// takes, false starts right after a sentence, and mixed faults; each in its own voice.
std::vector<Script> set_scripts();

// One recording of ten minutes.
Script long_script();

}  // namespace snipora::cutq
