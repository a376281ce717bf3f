#include "scene/cursor.h"

#include "engine/timer.h"
#include "engine/window.h"
#include "scene/pointer_drawing.h"
#include "scene/speech.h"

u16 hidden_cursor_x, hidden_cursor_y;
u8 pointer_cell;

void reset_pointer_drawing_state() {
    pointer_cell = 0;
    pointer_cell_x = pointer_cell_y = 0;
    pointer_drawn_left = pointer_drawn_top = 0;
    pointer_drawn_right = pointer_drawn_bottom = 60;
}

// The position and the drawn rectangle are kept while the pointer is away.
void hide_cursor() {
    if (!cursor_visible) return;
    hidden_cursor_x = cursor_x;
    hidden_cursor_y = cursor_y;
    cursor_visible = 0;
    restore_under_cursor();
}

// The player regains control: the latches and the sequence flags cleared,
// the pointer back where it was; never while a phrase is being spoken. The
// drawing follows from the forced redraw.
void show_cursor() {
    if (cursor_visible || speech_active) return;
    left_click_latch = right_click_latch = enter_latch = 0;
    cutscene_running = 0;
    skip_flag = 0;
    set_cursor_pos(hidden_cursor_x, hidden_cursor_y);
    cursor_visible = 1;
    drawn_cursor_mode.store(255);
    idle_seconds.store(0);
}
