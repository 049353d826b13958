#pragma once
// Timed words of a transcript.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace snipora::cut {

struct TranscriptWord {
  std::string w;  // the word; the speech reading writes one leading space before it
  double s = 0;   // start, seconds
  double e = 0;   // end, seconds
  std::optional<double> p;             // probability 0..1
  std::optional<std::uint64_t> seg;    // the speech service's segment number
};

}  // namespace snipora::cut
