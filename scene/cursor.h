// The game pointer: shown, hidden, and its drawing state.
#pragma once

#include "platform/types.h"

extern u8 cursor_visible;
// The position remembered while the pointer is hidden.
extern u16 hidden_cursor_x, hidden_cursor_y;
// The pointer's sheet cell, cell origin and last drawn rectangle.
extern u8 pointer_cell;
extern i16 pointer_cell_x, pointer_cell_y;
extern i16 pointer_drawn_left, pointer_drawn_top, pointer_drawn_right, pointer_drawn_bottom;

// Sheet cell 0, origin 0,0, last drawn rectangle 0,0 to 60,60.
void reset_pointer_drawing_state();
void hide_cursor();
void show_cursor();
