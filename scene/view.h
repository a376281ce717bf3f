// Sprites and the room view.
#pragma once

#include "platform/types.h"

extern i16 scroll_x;
extern i16 scroll_y;

// Puts the whole room view on the screen.
void blit_view();
