/*
 * Steps one state by multiply-and-add per call; the result is its bits 16-30, so 0-32767.
 */
#include "engine/random.h"

namespace {
u32 random_state = 1;
}

void game_srand(u32 seed) { random_state = seed; }

int game_rand() {
    random_state = random_state * 214013u + 2531011u;
    return static_cast<int>((random_state >> 16) & 0x7FFF);
}

bool roll_percent(u8 p) { return game_rand() % 100 < p; }
