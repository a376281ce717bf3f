// The game's random numbers: the classic linear congruential generator with
// 15-bit results, our own so that a seeded headless run repeats exactly.
#pragma once

#include "platform/types.h"

void game_srand(u32 seed);
// 0..32767.
int game_rand();

// True when a roll of 0-99 comes out below p.
bool roll_percent(u8 p);
