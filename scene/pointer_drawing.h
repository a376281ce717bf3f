// The game's own pointer on the screen: moved, drawn over what it covers, and
// what it covered put back.
#pragma once

#include "platform/types.h"

// Moves the pointer and the system mouse to a screen position.
void set_cursor_pos(u16 x, u16 y);
// Draws the game's own pointer at the pointer position straight onto the
// screen, after restoring what it covered where it was drawn before.
void draw_cursor();
// Puts back on the screen what the pointer covers at its last drawn place,
// composed from the top band, the bottom band and the picture in the view.
void restore_under_cursor();
