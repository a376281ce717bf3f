#include "scene/walk.h"

WalkStep player_step;
u8 step_length[8] = {8, 16, 24, 16, 8, 16, 24, 16};

// STAND-IN until walking is built: no path is made, the player stays.
void walk_via_zone_graph(i16, i16, i16, i16, u8, u8) {}
