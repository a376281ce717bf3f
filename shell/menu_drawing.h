// Drawing into the menu screens' picture (menu_picture, 1024 x 600, the
// display's 16-bit layout, shown from screen row 84): sprite frames of the
// menu sets, texts, rectangles to the screen, and the save thumbnail.
#pragma once

#include "platform/types.h"

constexpr int kMenuWidth = 1024;
constexpr int kMenuHeight = 600;

// The frame's box, moved by (dx, dy) and clipped to the picture, copied from
// menu_background into menu_picture.
void erase_menu_frame(const u8* pool, u32 set, u16 frame, i32 dx, i32 dy);
// The frame's runs into menu_picture, moved and clipped: plain runs copied,
// runs with alpha blended per channel (truncated).
void draw_menu_frame(const u8* pool, u32 set, u16 frame, i32 dx, i32 dy);
// The frame's box (moved, clipped) of menu_picture onto the back buffer.
void blit_menu_frame_rect(const u8* pool, u32 set, u16 frame, i32 dx, i32 dy);
// Columns x0..x1 and rows y0..y1 (inclusive, clipped) of menu_picture onto
// the back buffer.
void blit_menu_area(i32 x0, i32 x1, i32 y0, i32 y1);

// One line of text into menu_picture: centred on x when centre is set, each
// character followed by `spacing` more pixels.
void draw_menu_text(i32 x, i32 y, u8 colour, const char* text, u8 centre, u8 font, i32 spacing);
// The weight in thousandths of a glyph shade 1-16 over the picture.
u32 menu_text_weight(u32 shade);

// The view as the player sees it, shrunk by 5 into save_thumbnail (the mean
// of each 5 x 5 block), dimmed as far as a fade in progress has got.
void make_save_thumbnail();
