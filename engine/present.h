// Presenting and compositing: the 16-bit pictures are copied by rectangles
// into the locked back buffer, converted to 24 or 32 bits when the display
// needs it, the pointer and the busy icon laid over, and shown by a flip.
// The screen: top band rows 0-83 (three 84 x 84 buttons), the view rows
// 84-683 (a 1024 x 600 window onto a picture), the bottom band rows 684-767.
#pragma once

#include "platform/platform.h"
#include "platform/types.h"

// The back buffer changed since the last present.
extern u32 frame_dirty;

extern u16 view_top;            // 84
extern u16 top_band_height;     // 84
extern u16 bottom_band_height;  // 84, or 168 while the conversation band is raised

constexpr int kBandWidth = 1024;
extern u16 top_band_buffer[1024 * 84];
// Two 84-row layers; the bottom band shows its first bottom_band_height rows.
extern u16 bottom_band_buffer[1024 * 168];

// 1 (the initial state) while the screen is not blacked out in software;
// then clearing the back buffer also clears the screen, and the pointer is
// drawn straight onto it.
extern u32 software_black;

// The busy icon: 64 x 60 frames, 12 to a row of the icon sheet, at (0, 708).
constexpr int kBusyIconWidth = 64;
constexpr int kBusyIconHeight = 60;
constexpr int kBusyIconX = 0;
constexpr int kBusyIconY = 708;

// The top-band buttons: 84 x 84 squares; a frame set is 32 such pictures,
// one after another.
constexpr int kTopButtonSize = 84;
constexpr int kTopButtonFrames = 32;

// A colour key given as "none": the key is the present value of pixel 0,0.
constexpr u32 kColourFromPixel00 = 0xFFFFFFFF;

// Locks a surface for drawing: a lost surface is restored and locked again; a
// lock that keeps failing (the display is gone) gives up and returns null.
// The surface's bytes per row go to `pitch` when asked for.
u8* lock_surface(plat::Surface* surface, u32* pitch = nullptr);
void unlock_surface(plat::Surface* surface);
// A blit and the flip of the front buffer that restore lost surfaces and try
// again, giving up like the lock does; false when they did not happen.
bool blit_with_retry(plat::Surface* dst, int x, int y, plat::Surface* src, int sx, int sy, int w, int h,
                     bool use_key);
bool flip_with_retry();

// One row of 16-bit pixels into a row of the display's format.
void put_display_row(u8* dst, const u16* src, int count);

int present_frame();

// mode 1 = whole screen, 0 = rows 84-767, any other = rows 84-683.
void clear_back_buffer(u8 mode);
void draw_top_band();
void draw_bottom_band();
// Rows first to first + lines x 28 - 1 of the bottom band (28 rows a text line).
void draw_bottom_band_rows(u16 first_row, u16 lines);

// Rows top to last_row (inclusive) of room_view_picture, columns left to
// left + width - 1 (room coordinates), drawn at screen column left - scroll_x
// and screen row view_top - scroll_y + row. `right` is left + width - 1.
void blit_room_rect(i16 left, i16 right, i16 width, i16 top, i16 last_row);
// Rows first to last of the 1024-wide panel or menu picture, width pixels
// from column x, drawn at screen column x, row view_top + row.
void blit_panel_rect(u16 x, u16 width, u16 first_row, u16 last_row);
void blit_menu_rect(u16 x, u16 width, u16 first_row, u16 last_row);
// The menu screens are composed here by the menus: 1024 x 600, the
// display's 16-bit layout.
extern u16 menu_picture[1024 * 600];

// Puts the rectangle (left, top) to (right, bottom) of the pointer's current
// sheet cell, relative to the cell, straight onto the front buffer at x, y.
void blit_screen_rect(i16 left, i16 top, i16 right, i16 bottom, i16 x, i16 y);
// The part x0..x1-1, y0..y1-1 of a 60 x 60 16-bit picture onto the back buffer at x, y.
void blit_icon_picture(const u16* picture, i16 x0, i16 y0, i16 x1, i16 y1, i16 x, i16 y);

// frame 0-31 of `frames` into the back buffer and top_band_buffer at the
// button's place; no frames or any other frame clears the square.
void draw_top_button_left(const u16* frames, i8 frame);
void draw_top_button_middle(const u16* frames, i8 frame);
void draw_top_button_right(const u16* frames, i8 frame);

// on 1: the current busy-icon frame into the back buffer; on 0: its square
// restored from bottom_band_buffer.
void draw_busy_icon(u8 on);
// Over locked back-buffer pixels (rows back_pitch bytes apart).
void draw_busy_icon_into(u8* pixels);
// The software pointer as the scene's pointer code leaves it: whether it is
// shown, the origin of its sheet cell and the rectangle of the cell drawn.
extern u8 cursor_visible;
extern i16 pointer_cell_x, pointer_cell_y;
extern i16 pointer_drawn_left, pointer_drawn_top, pointer_drawn_right, pointer_drawn_bottom;
void draw_pointer_into(u8* pixels);

// 1 when the surfaces work again (the sheet surface is refilled).
int restore_lost_surfaces();

// The surface's pixel value for a colour 0x00BBGGRR, or for
// kColourFromPixel00 the present value of its pixel 0,0.
u32 match_colour(plat::Surface* surface, u32 colour);
void set_colour_key(plat::Surface* surface, u32 colour);

// Weights in thousandths: per channel (c1 x w1 + c2 x w2) / 1000, 5-6-5.
u16 blend_rgb565(u16 c1, u32 w1, u16 c2, u32 w2);
u8 blend_byte(u8 a, u32 wa, u8 b, u32 wb);
