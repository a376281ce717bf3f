// Sprites and the room view.
#pragma once

#include "platform/types.h"

extern i16 scroll_x;
extern i16 scroll_y;
// The scroll position the view was last drawn at; 32767 forces a full redraw.
extern i16 drawn_scroll_x;

// Puts the whole room view on the screen.
void blit_view();
