// Player image scaling and compositing into the room picture.
#pragma once

#include "platform/types.h"

// The sprite block whose occluder list the smooth player draw repaints over
// the player; -1 = none.
extern i16 player_occluder_bank;

// The two drawing families that draw_player_hook chooses between.
void draw_player_smooth();
void draw_player_fast();
