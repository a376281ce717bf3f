#include "scene/player_scale.h"

// STAND-IN until player image scaling is built: the room loaders set it.
i16 player_occluder_bank = -1;

// STAND-IN until player image scaling is built.
void draw_player_smooth() {}
// STAND-IN until player image scaling is built.
void draw_player_fast() {}
