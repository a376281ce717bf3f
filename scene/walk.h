// Walking: the path table and the zone-graph walker.
#pragma once

#include "platform/types.h"

// One step of a walk: a record of this layout (35 bytes when packed, as saved
// games store it) serves the path table, the player's current step, the walk
// target and the action queue.
struct WalkStep {
    u8 zone;    // walk area of the step
    u8 facing;  // 0 up, 1 up-right, 2 right, ... 7 up-left
    u8 frame;   // 0 standing, 1-12 walk cycle, 13-14 start, 15-18 stops
    i16 x, y;   // room point of the feet
    i16 box_x1, box_y1, box_x2, box_y2;
    i16 erase_x1, erase_y1, erase_x2, erase_y2;
    i16 erase_width;
    u16 height;
    u16 width;
    u16 scale;  // 455 = 1:1
    f32 shear;  // 0.0 = upright
};

// The step the player shows now.
extern WalkStep player_step;
// Pixels per step at scale 455, by facing.
extern u8 step_length[8];

// Builds the player's path through the room's walk areas.
void walk_via_zone_graph(i16 x0, i16 y0, i16 x1, i16 y1, u8 final_facing, u8 no_stop);
