// The camera: the view's scroll follows the player, and the sound listener
// follows the view.
#pragma once

#include "platform/types.h"

// The room's scroll limits, set by each room's constant data: the scroll
// follows the player from the anchor on, factor room pixels per pixel the
// player moves (0: no scrolling on that axis), within [min, max].
extern i16 scroll_min_x, scroll_max_x, scroll_min_y, scroll_max_y;
extern i16 scroll_anchor_x, scroll_anchor_y;
extern f32 scroll_factor_x, scroll_factor_y;

// Scrolls the view to follow the player within the room's limits and moves
// the sound listener with it.
void update_camera();
