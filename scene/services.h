// Scene runtime services: the zone map, the pointer position and drawing.
#pragma once

#include "platform/types.h"

// One byte per room pixel, taken at start-up with the engine memory.
extern u8* zone_map;

// The zone value at a room point: 0 outside the room or its map.
u8 zone_value_at(i32 x, i32 y);
// Scrolls the view to follow the player.
void update_camera();

// Moves the pointer and the system mouse to a screen position.
void set_cursor_pos(u16 x, u16 y);
// Draws the game's own pointer at the pointer position.
void draw_cursor();

// Takes a pending click, right click, Enter or Escape: false when none is
// set; otherwise all four are cleared, and a speaking slot gets its mouth
// tick at once at the normal pace, so its speech upkeep ends the current
// part on that very tick.
bool consume_input();
