// The shared room frame: the room's depth lines, the resets before a room's
// constant data, the wait family every room's scripts use, and scripted
// walks and turns.
#pragma once

#include "platform/types.h"

// Depth segments k = 0..5: segment k runs from y depth_split_y_a[k] (scale
// depth_scale_at_a[k]) to y depth_split_y_b[k] (scale depth_scale_at_b[k]);
// its line is scale = y x depth_slopes[k] + depth_offsets[k].
constexpr int kDepthSegments = 6;
extern u16 depth_split_y_a[kDepthSegments];
extern u16 depth_split_y_b[kDepthSegments];
extern u16 depth_scale_at_a[kDepthSegments];
extern u16 depth_scale_at_b[kDepthSegments];
extern f32 depth_slopes[kDepthSegments];
extern f32 depth_offsets[kDepthSegments];
// The names rooms give the first three lines.
inline f32& depth_slope_1 = depth_slopes[0];
inline f32& depth_offset_1 = depth_offsets[0];
inline f32& depth_slope_2 = depth_slopes[1];
inline f32& depth_offset_2 = depth_offsets[1];
inline f32& depth_slope_3 = depth_slopes[2];
inline f32& depth_offset_3 = depth_offsets[2];

// A depth line's value made drawable: below 1 gives 1, above the largest
// scale the player drawing supports gives that. Every depth hook returns
// through it.
u16 clamp_depth_scale(int scale);

// Before a room's constant data: the scroll fields, the depth segments, no
// light zone drawn yet, no footprints, no particle groups.
void reset_room_frame_state();

// The chapter ambience tick the current room runs first in its frame loop
// and in every wait (do_nothing until a room sets it).
extern void (*room_ambience_tick)();
// The room's own per-frame routines inside its waits (do_nothing by default).
extern void (*room_wait_extra)();

// One waiting loop: `done` ends it; each pass runs the steps in order
// (ambience first; pump_frame is always last). With `at_least_once` the
// first pass runs before the end test. `ends_on_skip`: a set skip_flag,
// tested before each pass, ends it. `ends_on_menu`: a pending menu_request
// (Esc outside a cut-scene) ends it too; only a wait that takes the room's
// input asks for it (a wait that ended on Esc would leave the request to a
// next wait that advances nothing). Both end it with WAIT_SKIPPED.
// `bound_ms` (0 = none) ends it after that much of the ms clock, with a
// trace line. A quit or room_id 255 always ends it.
struct WaitSpec {
    bool (*done)() = nullptr;
    void (*steps[5])() = {};
    bool at_least_once = true;
    bool ends_on_skip = false;
    u32 bound_ms = 0;
    bool ends_on_menu = false;
};
enum WaitEnd : u8 { WAIT_DONE, WAIT_SKIPPED, WAIT_TIMED_OUT, WAIT_LEFT };
WaitEnd run_wait(const WaitSpec& wait);

// The family, built from run_wait. Each passes through the room's ambience
// tick first and the frame pump last.
// While the player speaks: ambience, run_player_tick(0),
// update_player_speech(0), the room's render.
WaitEnd wait_while_speaking(bool ends_on_skip = false);
// While the player's action runs: ambience, update_player_idle, render.
WaitEnd wait_player_action();
// While the player's line runs, nothing drawn: ambience,
// update_player_speech_no_mouth(0).
WaitEnd wait_line_without_drawing();
// While the player walks: ambience, run_player_tick(0), render.
WaitEnd wait_walk();
// n milliseconds of the ms clock (unsigned difference), passes as the wait
// while speaking.
WaitEnd wait_ms(u32 ms);

// The wait a scripted walk runs (null: wait_walk); a room whose walks end
// on a skip stores its own. Cleared before each room's constant data.
extern WaitEnd (*room_walk_wait_hook)();

// A walk planned from the step the player shows to (x, y) by the room's
// walk hook, with a final facing (255: keep) and no-stop value, and
// started: the frame loop, or a wait of the caller's, carries it on.
void begin_scripted_walk(i16 x, i16 y, u8 facing, u8 no_stop);
// The same, then waited for (room_walk_wait_hook, else wait_walk). A walk
// to the player's own point turns on the spot.
void start_scripted_walk(i16 x, i16 y, u8 facing, u8 no_stop);
// To a hotspot's walk point, facing its facing.
void walk_to_hotspot(u8 hotspot);
// Turns on the spot to a facing.
void turn_in_place(u8 facing);
