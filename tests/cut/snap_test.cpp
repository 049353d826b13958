// Snapping cut edges onto speech spans, and the noise floor.
#include <gtest/gtest.h>

#include "cut_fixtures.h"

namespace snipora::cut {
namespace {

// An edge moves to a span start or end, depending on the side, when one lies within 0.6 s. For a
// start, 1.50 goes back 0.5 to 1.00, while 2.30 is 0.7 from 3.00 and stays.
TEST(SnapToSpeech, Table) {
  auto lv = fixtures::levels_for({{1.0, 2.0}, {3.0, 4.0}}, 5.0);
  ASSERT_EQ(lv.spans.size(), 2u);
  struct Case {
    double t;
    SpeechSide side;
    double expected;
  } cases[] = {
      {1.50, SpeechSide::start, 1.00}, {0.80, SpeechSide::start, 1.00}, {0.30, SpeechSide::start, 0.30},
      {2.50, SpeechSide::start, 3.00}, {2.30, SpeechSide::start, 2.30}, {1.00, SpeechSide::start, 1.00},
      {1.50, SpeechSide::end, 2.00},   {1.30, SpeechSide::end, 1.30},   {2.40, SpeechSide::end, 2.00},
      {2.70, SpeechSide::end, 2.70},   {0.50, SpeechSide::end, 0.50},   {3.00, SpeechSide::end, 3.00},
  };
  for (const auto& c : cases)
    EXPECT_EQ(snap_to_speech(lv, c.t, 0.6, c.side), c.expected)
        << c.t << (c.side == SpeechSide::start ? " start" : " end");
  SpeechLevels none;
  EXPECT_EQ(snap_to_speech(none, 1.23, 0.6, SpeechSide::start), 1.23);
}

// Ten levels give the second smallest and five give the smallest, which fits an index of a tenth
// of the count, rounded down. The result is kept in the SpeechLevels object, so new levels need a
// fresh object.
TEST(NoiseFloor, PercentileAndCache) {
  SpeechLevels empty;
  EXPECT_EQ(noise_floor_db(empty), -60.0);
  SpeechLevels ten;
  ten.levels = {-10, -50, -20, -30, -70, -40, -15, -25, -35, -45};
  EXPECT_EQ(noise_floor_db(ten), -50.0);  // the second smallest
  ten.levels.assign(10, 0.0);
  EXPECT_EQ(noise_floor_db(ten), -50.0);  // kept from the first call
  SpeechLevels five;
  five.levels = {-10, -50, -20, -30, -70};
  EXPECT_EQ(noise_floor_db(five), -70.0);
}

}  // namespace
}  // namespace snipora::cut
