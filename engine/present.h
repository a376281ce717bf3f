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
