// Scene runtime services: the zone map, the camera, the busy icon, the
// software pointer, the random percent roll, and the tests and routines that
// let the player skip or open the menu during a sequence.
#pragma once

#include "platform/types.h"

// One byte per room pixel, taken at start-up with the engine memory.
extern u8* zone_map;
// The zone map as the room file stores it: 3-byte runs of a u8 zone value and
// a u16 length, row by row; room for three bytes a pixel of the largest room.
constexpr u32 kZoneMapRleBytes = 4932000;
extern u8 zone_map_rle[kZoneMapRleBytes];
// How many bytes of zone_map_rle the room file filled.
extern u32 zone_map_rle_bytes;

// The room's scroll limits, set by each room's constant data: the scroll
// follows the player from the anchor on, factor room pixels per pixel the
// player moves (0: no scrolling on that axis), within [min, max].
extern i16 scroll_min_x, scroll_max_x, scroll_min_y, scroll_max_y;
extern i16 scroll_anchor_x, scroll_anchor_y;
extern f32 scroll_factor_x, scroll_factor_y;

// Expands zone_map_rle into zone_map, room_width x room_height bytes. Runs
// reaching past the map are cut; a map whose runs end early is filled with
// 0 after its last run.
void decode_zone_map();
// The zone value at a room point: 0 outside the room or its map.
u8 zone_value_at(i32 x, i32 y);

// The busy icon brackets every room load: on at frame 0 (the timer animates
// it), and off again, taken off the screen.
void show_busy_icon();
void hide_busy_icon();

// True when a roll of 0-99 comes out below p.
bool roll_percent(u8 p);

// Scrolls the view to follow the player within the room's limits and moves
// the sound listener with it.
void update_camera();

// Moves the pointer and the system mouse to a screen position.
void set_cursor_pos(u16 x, u16 y);
// Draws the game's own pointer at the pointer position straight onto the
// screen, after restoring what it covered where it was drawn before.
void draw_cursor();
// Puts back on the screen what the pointer covers at its last drawn place,
// composed from the top band, the bottom band and the picture in the view.
void restore_under_cursor();

// Takes a pending click, right click, Enter or Escape: false when none is
// set; otherwise all four are cleared, and a speaking slot gets its mouth
// tick at once at the normal pace, so its speech upkeep ends the current
// part on that very tick.
bool consume_input();
// A per-frame callback of video players that ignores Escape: clears the
// menu request and returns 0.
u8 clear_escape_key();
// Escape in the middle of a sequence: opens the in-game menu. True when the
// player quit or loaded a game there (the sequence must end); otherwise the
// view is put back and the other speaker's line goes on.
bool handle_escape_in_sequence();
