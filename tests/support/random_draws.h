// Seeding the game's generator so that its next numbers pass given tests:
// the way room and chapter tests force a random branch.
#pragma once

#include <functional>
#include <vector>

namespace test {

// A test one number drawn by game_rand() must pass.
using Draw = std::function<bool(int)>;
// Finds a seed whose next numbers pass `draws` in order and seeds the
// generator with it; fails the test when none is found.
void force(const std::vector<Draw>& draws);

}  // namespace test
