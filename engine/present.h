// Presenting and compositing into the back buffer.
#pragma once

#include "platform/types.h"

extern u32 frame_dirty;

// mode 1 = whole screen, 0 = rows 84-767, any other = rows 84-683.
void clear_back_buffer(u8 mode);
void draw_top_band();
void draw_bottom_band();
int present_frame();
void blit_menu_rect(u16 x, u16 width, u16 first_row, u16 last_row);
void blit_panel_rect(u16 x, u16 width, u16 first_row, u16 last_row);
void draw_busy_icon(u8 on);
// frame 0-31 of a 32-frame set of 84 x 84 pictures at the button's place in
// the top band; no frames or any other frame clears the square.
void draw_top_button_left(const u16* frames, i8 frame);
void draw_top_button_middle(const u16* frames, i8 frame);
void draw_top_button_right(const u16* frames, i8 frame);
