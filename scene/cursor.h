// The game pointer: shown, hidden, and its drawing state.
#pragma once

#include "engine/present.h"
#include "platform/types.h"

// The position remembered while the pointer is hidden.
extern u16 hidden_cursor_x, hidden_cursor_y;
// The pointer's sheet cell (its origin, its last drawn rectangle and whether
// it is shown are with presenting, which draws it).
extern u8 pointer_cell;

// Sheet cell 0, origin 0,0, last drawn rectangle 0,0 to 60,60.
void reset_pointer_drawing_state();
void hide_cursor();
void show_cursor();
