// Scene runtime services: the zone map, the pointer position and drawing.
#pragma once

#include "platform/types.h"

// One byte per room pixel, taken at start-up with the engine memory.
extern u8* zone_map;

// Moves the pointer and the system mouse to a screen position.
void set_cursor_pos(u16 x, u16 y);
// Draws the game's own pointer at the pointer position.
void draw_cursor();
