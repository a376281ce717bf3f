// The percent roll over the game's random numbers.
#include <gtest/gtest.h>

#include "engine/random.h"
#include "tests/support/support.h"

namespace {

class PercentRoll : public test::HeadlessTest {};

TEST_F(PercentRoll, PercentRollsOfZeroAndAHundredNeverAndAlwaysHit) {
    game_srand(7);
    int hits = 0;
    for (int i = 0; i < 500; ++i) {
        EXPECT_FALSE(roll_percent(0));
        EXPECT_TRUE(roll_percent(100));
        hits += roll_percent(50);
    }
    // Seeded with 7, the 500 rolls at 50 percent must land between 150 and 350 hits, a wide band
    // around 250.
    EXPECT_GT(hits, 150);
    EXPECT_LT(hits, 350);
}

}  // namespace
