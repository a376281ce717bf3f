// Sprite pictures and their drawing into the room's work picture.
//
// Everything that moves in a room is drawn in three steps each frame: the
// clean background is copied back into room_view_picture under what was
// drawn last frame (erase), the sprites are drawn back to front (draw), and
// the changed rectangles, or the whole view after a scroll, are copied to the
// back buffer at once through blit_room_rect (blit).
//
// The formats, all least significant byte first, as read from the data
// files and kept in memory unchanged:
//
// SpriteSet: u16 frame count N; N frame headers of 14 bytes (u32 offset of
//   the frame's first run from the start of the run data, u16 x, u16 width,
//   u16 top, u16 last row of the frame's box, u16 run count); then the run
//   data. A run: u16 x, u16 y (room coordinates of its first pixel), u8 kind,
//   u8 count, then count pixels: kind 1 three bytes each (u16 colour, u8
//   alpha 0 transparent .. 255 opaque), any other kind two bytes (u16 colour).
// RunList: u16 run count, then runs of u16 x, u16 y, u8 kind, u16 count and
//   the pixels as in a SpriteSet.
// OccluderList: a RunList whose runs (sorted by y) carry no colours: a kind 1
//   run is followed by count alpha bytes, any other run by nothing; the
//   colours come from background_pixels at the same place.
// MaskSprite: i16 left, right, top, last row (its box relative to where it is
//   drawn), u16 run count, then runs of u16 x, u16 y (relative), u16 count and
//   count coverage bytes. One colour is given when it is drawn.
//
// Sprite sets are named by a pool (the buffer that holds them, as a rule
// sprite_pool) and a byte offset in it; run lists and occluder lists always
// lie in sprite_pool. Every draw is clipped to the room picture, and every
// reader stops at the end of the buffer that holds the data.
#pragma once

#include "platform/types.h"

// Entry [p][v] = v x p / 100, truncated.
extern u8 percent_table[101][256];
// Entry [a] = a x 1000 / 255, rounded to the nearest: an alpha as a weight
// in thousandths.
extern u16 alpha_to_thousandths[256];
// Fills both tables; once at start-up, before any room is drawn.
void build_blend_tables();

// A sprite_pool_offsets entry of a bank the current room did not load:
// drawing from it does nothing.
constexpr u32 kNoBank = 0xFFFFFFFF;

// How many bytes of sprite data can be read from pool + offset: up to the
// end of the engine block or of the second actor's block that holds them.
// 0 for kNoBank and for data in any other buffer.
u32 sprite_data_bytes(const u8* pool, u32 offset);

// A frame of a sprite set, every offset checked against the bytes that hold
// the set: its box (inclusive rows) and its runs.
struct SpriteFrame {
    int x = 0, width = 0, top = 0, last_row = -1;
    const u8* runs = nullptr;
    const u8* end = nullptr;
    u32 run_count = 0;
};
// Finds a frame of the set of `bytes` bytes after checking its index (frame 0
// when it is out of range); false when the set has no such frame or does not
// hold its header. Runs that lie outside the set come out as none.
bool read_sprite_frame(const u8* set, u32 bytes, u16 frame, SpriteFrame* out);

// 0 when frame < count; otherwise shows the frame error and returns 1, and
// the caller uses frame 0.
u8 check_frame_index(u16 count, u16 frame);

// The frames of a sprite set: every operation checks the frame index first.
void draw_frame(const u8* pool, u32 bank, u16 frame);
void erase_frame(const u8* pool, u32 bank, u16 frame);
void blit_frame_rect(const u8* pool, u32 bank, u16 frame);
void draw_frame_at(const u8* pool, u32 bank, u16 frame, i16 dx, i16 dy);
void erase_frame_at(const u8* pool, u32 bank, u16 frame, i16 dx, i16 dy);
void blit_frame_rect_at(const u8* pool, u32 bank, u16 frame, i16 dx, i16 dy);
// Writes the frame's shape into a mask of room_width x room_height bytes:
// each pixel's alpha, 255 for opaque pixels.
void stamp_frame_mask(const u8* pool, u32 bank, u16 frame, u8* mask);

// Run lists in sprite_pool.
void draw_run_list(u32 bank);
// As draw_run_list, but a blended pixel is drawn only where the work picture
// differs from the background; opaque runs are copied.
void draw_foreground_run_list(u32 bank);
// Draws into background_pixels: a lasting change of the scenery.
void paint_run_list_into_background(u32 bank);
void draw_run_list_at(u32 bank, i16 dx, i16 dy);
void erase_run_list(u32 bank);
void erase_run_list_at(u32 bank, i16 dx, i16 dy);

// Occluder lists in sprite_pool: the scenery repainted over the actors.
// Over the player: the runs that overlap the player's erase rectangle.
void draw_occluders_over_player(u32 bank);
// The runs in the visible rows.
void draw_occluders_in_view(u32 bank);
// draw_occluders_over_player in the form the rooms of chapters C, G and B
// call: the offset just past the list (as far as the pool holds it); the
// bank itself when it holds no list.
u32 draw_occluders_over_player_b(u32 bank);

// A run list drawn into the work picture over the background: kind-1 pixels
// blend against background_pixels, not against what the work picture holds,
// so drawing it again changes nothing (a foreground layer).
void draw_run_list_on_background(u32 bank);

// The three moved frame forms on an explicit sprite buffer (the help scene
// keeps its sprite sets in a buffer of its own).
void erase_frame_in(const u8* buffer, u32 bank, u16 frame, i16 dx, i16 dy);
void draw_frame_in(const u8* buffer, u32 bank, u16 frame, i16 dx, i16 dy);
void blit_frame_rect_in(const u8* buffer, u32 bank, u16 frame, i16 dx, i16 dy);

// Blends colour over the work picture through the shape's coverage at
// opacity level 0-100, clipped to the room and the view. The shape is read
// only where sprite_data_bytes finds it (the engine block or the second
// actor's block); anywhere else nothing is drawn.
void draw_mask_sprite(const u8* sprite, u16 colour, u8 level, i16 x, i16 y);
// Copies the background under the shape's runs, clipped alike.
void erase_mask_sprite(const u8* sprite, i16 x, i16 y);
// Blits columns x .. x + width - 1, rows top .. last_row of the work picture,
// cut to the view; nothing when the box misses it.
void blit_room_box(int x, int width, int top, int last_row);

// A pixel of alpha A (0-255) over a destination pixel, channel by channel
// in the display's 16-bit layout.
u16 blend_alpha_pixel(u16 source, u16 destination, u8 alpha);
// The same for `count` pixels over dst in place: what every blended run
// draws through, with the same result for every pixel.
void blend_alpha_span(u16* dst, const u16* colours, const u8* alphas, u32 count);
// One colour over `count` pixels of dst in place, pixel i at weights[i]
// thousandths (0-1000) and dst at the rest: blend_display_pixel for each.
void blend_colour_span(u16* dst, u16 colour, const u16* weights, u32 count);
// Weights in thousandths: per channel (c1 x w1 + c2 x w2) / 1000, in the
// display's 16-bit layout (in 5-6-5 the same as blend_rgb565).
u16 blend_display_pixel(u16 c1, u32 w1, u16 c2, u32 w2);
