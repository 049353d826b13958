#pragma once
// What the pair finder and the take choice read of an utterance.
#include <cstdint>
#include <string>

namespace snipora::cut {

struct UtteranceView {
  std::uint64_t i = 0;  // the utterance's index, which the model sees and answers with
  double start = 0;
  double end = 0;
  double dur = 0;
  std::string text;
};

}  // namespace snipora::cut
