#include "scene/cursor.h"

u8 cursor_visible;
u16 hidden_cursor_x, hidden_cursor_y;
u8 pointer_cell;
i16 pointer_cell_x, pointer_cell_y;
i16 pointer_drawn_left, pointer_drawn_top, pointer_drawn_right, pointer_drawn_bottom;

void reset_pointer_drawing_state() {
    pointer_cell = 0;
    pointer_cell_x = pointer_cell_y = 0;
    pointer_drawn_left = pointer_drawn_top = 0;
    pointer_drawn_right = pointer_drawn_bottom = 60;
}

// STAND-IN until the status line and pointer are built: only the flag.
void hide_cursor() { cursor_visible = 0; }

// STAND-IN until the status line and pointer are built: only the flag.
void show_cursor() { cursor_visible = 1; }
