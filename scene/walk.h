// Walking: the path table and the zone-graph walker.
#pragma once

#include "platform/types.h"

// Builds the player's path through the room's walk areas.
void walk_via_zone_graph(i16 x0, i16 y0, i16 x1, i16 y1, u8 final_facing, u8 no_stop);
