/*
 * Tries seeds 1 through 1999999 in turn until one's successive game_rand() draws pass every test
 * in order, then reseeds the generator with that seed so the test replays those draws.
 */
#include "tests/support/random_draws.h"

#include <gtest/gtest.h>

#include "engine/random.h"

namespace test {

void force(const std::vector<Draw>& draws) {
    for (u32 seed = 1; seed < 2000000; ++seed) {
        game_srand(seed);
        bool ok = true;
        for (const Draw& d : draws) ok = ok && d(game_rand());
        if (ok) {
            game_srand(seed);
            return;
        }
    }
    FAIL() << "no seed found";
}

}  // namespace test
