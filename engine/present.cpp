#include "engine/present.h"

u32 frame_dirty;

// STAND-IN until presenting is built.
void clear_back_buffer(u8) {}
// STAND-IN until presenting is built.
void draw_top_band() {}
// STAND-IN until presenting is built.
void draw_bottom_band() {}
// STAND-IN until presenting is built.
int present_frame() {
    frame_dirty = 0;
    return 0;
}
// STAND-IN until presenting is built.
void blit_menu_rect(u16, u16, u16, u16) {}
// STAND-IN until presenting is built.
void blit_panel_rect(u16, u16, u16, u16) {}
// STAND-IN until presenting is built.
void draw_busy_icon(u8) {}
// STAND-IN until presenting is built: the top-band buttons are not drawn.
void draw_top_button_left(const u16*, i8) {}
void draw_top_button_middle(const u16*, i8) {}
void draw_top_button_right(const u16*, i8) {}
