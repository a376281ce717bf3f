/*
 * Builds the player's walk as a table of per-step records, one record for each frame the player
 * shows. Each straight leg becomes steps to join the walk cycle, turning steps, evenly spaced
 * moving steps and, at the goal, stop and standing steps. walk_target is the builder's cursor: the
 * leg code sets its facing, frame and position, append_path_step copies it into
 * path_table[Total_camino], and push_step moves Total_camino and last_path_step on. Every appended
 * step gets a sprite box scaled from player_frame_box and an erase rectangle joined with the
 * previous step's box. A walk is framed by begin_path_build, which seeds entry 0 from the shown
 * step, and end_path_build, which leaves Total_camino on the last step.
 */
#include "scene/walk.h"

#include <cstdio>
#include <cstdlib>
#include <cmath>

#include "engine/files.h"
#include "engine/view.h"
#include "engine/window.h"
#include "platform/little_endian.h"
#include "scene/camera.h"
#include "scene/hooks.h"
#include "scene/player_actions.h"
#include "scene/player_tick.h"
#include "scene/room_file.h"
#include "scene/zone_map.h"

WalkStep player_step;
u8 step_length[8] = {8, 16, 24, 16, 8, 16, 24, 16};

WalkStep path_table[kPathTableSteps];
u16 Total_camino;
u16 last_path_step;
u16 path_step_index;
u32 placing_player;
u8 player_walking;
WalkStep walk_target;
u8 path_zone;
i16 walk_origin_x, walk_origin_y;
i16 walk_goal_x, walk_goal_y;
u8 path_trace_code;
u16 player_frame_box[4];

// The shorter way round, one facing per step; a half turn always passes the
// increasing facings.
const u8 turn_table[8][8][4] = {
    {{255, 255, 255, 255}, {1, 255, 255, 255}, {1, 2, 255, 255}, {1, 2, 3, 255},  // from 0
     {1, 2, 3, 4}, {7, 6, 5, 255}, {7, 6, 255, 255}, {7, 255, 255, 255}},
    {{0, 255, 255, 255}, {255, 255, 255, 255}, {2, 255, 255, 255}, {2, 3, 255, 255},  // from 1
     {2, 3, 4, 255}, {2, 3, 4, 5}, {0, 7, 6, 255}, {0, 7, 255, 255}},
    {{1, 0, 255, 255}, {1, 255, 255, 255}, {255, 255, 255, 255}, {3, 255, 255, 255},  // from 2
     {3, 4, 255, 255}, {3, 4, 5, 255}, {3, 4, 5, 6}, {1, 0, 7, 255}},
    {{2, 1, 0, 255}, {2, 1, 255, 255}, {2, 255, 255, 255}, {255, 255, 255, 255},  // from 3
     {4, 255, 255, 255}, {4, 5, 255, 255}, {4, 5, 6, 255}, {4, 5, 6, 7}},
    {{5, 6, 7, 0}, {3, 2, 1, 255}, {3, 2, 255, 255}, {3, 255, 255, 255},  // from 4
     {255, 255, 255, 255}, {5, 255, 255, 255}, {5, 6, 255, 255}, {5, 6, 7, 255}},
    {{6, 7, 0, 255}, {6, 7, 0, 1}, {4, 3, 2, 255}, {4, 3, 255, 255},  // from 5
     {4, 255, 255, 255}, {255, 255, 255, 255}, {6, 255, 255, 255}, {6, 7, 255, 255}},
    {{7, 0, 255, 255}, {7, 0, 1, 255}, {7, 0, 1, 2}, {5, 4, 3, 255},  // from 6
     {5, 4, 255, 255}, {5, 255, 255, 255}, {255, 255, 255, 255}, {7, 255, 255, 255}},
    {{0, 255, 255, 255}, {0, 1, 255, 255}, {0, 1, 2, 255}, {0, 1, 2, 3},  // from 7
     {6, 5, 4, 255}, {6, 5, 255, 255}, {6, 255, 255, 255}, {255, 255, 255, 255}},
};

namespace {

// Multiplying by this reciprocal divides by 455, the scale unit at which a sprite is drawn 1:1.
constexpr f32 kInverse455 = 1.0f / 455.0f;  // 0.0021978023
// Slope limits for leg_facing_of: a leg with |dy/dx| under kTan10 counts as horizontal, and one
// above kTan50 counts as vertical; slopes between them are diagonal.
constexpr f64 kTan50 = 1.191754;
constexpr f64 kTan10 = 0.176327;
// Index 1999, used wherever an index one past the table must be clamped onto a real entry.
constexpr u16 kLastEntry = kPathTableSteps - 1;

// The overflow message has been shown for the walk being built; the next
// step that fits the table clears it.
u8 path_overflow_shown;

// scale x extent / 455, rounded: truncated, plus 1 from a remainder of 0.5.
i32 scaled_extent(u16 scale, u16 extent) {
    // The product is formed in u32, so the largest scale times the largest extent still fits. For
    // example, scale 300 and extent 100 give 30000 / 455 ≈ 65.93, which truncates to 65, and the
    // remainder 0.93 rounds it up to 66.
    f32 value = static_cast<f32>(static_cast<u32>(scale) * extent) * kInverse455;
    i32 whole = static_cast<i32>(value);
    if (value - static_cast<f32>(whole) >= 0.5f) ++whole;
    return whole;
}

void show_path_overflow() {
    // The flag limits a walk that overruns the table to one message box; append_path_step and
    // begin_path_build clear it.
    if (path_overflow_shown) return;
    path_overflow_shown = 1;
    char text[400];
    std::snprintf(text, sizeof text,
                  "Total_camino > _TAMANIO_TABLA_CAMINO\n"
                  "             Total camino = %u\n"
                  "             Origen X     = %d\n"
                  "             Origen Y     = %d\n"
                  "             Destino X    = %d\n"
                  "             Destino Y    = %d\n"
                  "             numerito ito = %u",
                  static_cast<unsigned>(Total_camino), walk_origin_x, walk_origin_y, walk_goal_x, walk_goal_y,
                  static_cast<unsigned>(path_trace_code));
    show_message_box(text, "ERROR", plat::Icon::Exclamation);
}

// Appends walk_target from one append site and moves the counters on; at the
// table's end the counters stay where they are.
void push_step(u8 site) {
    // The site is recorded before the append, so an overflow message names the site whose append
    // failed.
    path_trace_code = site;
    // On a failed append both counters stay put, so every later append of the same walk meets the
    // full table again and fails too.
    if (!append_path_step()) return;
    last_path_step = Total_camino;
    ++Total_camino;
}

// The same at the position of the step appended last.
void push_step_in_place(u8 site) {
    // Taking the last appended step's point lets start, stop and turn frames play on the spot
    // without moving the player.
    walk_target.x = path_table[last_path_step].x;
    walk_target.y = path_table[last_path_step].y;
    push_step(site);
}

// Frames 1-12 loop from 12 back to 1. Any other frame steps up by one, so 0 gives 1 and 13 gives
// 14.
u8 next_walk_frame(u8 frame) { return frame == 12 ? 1 : static_cast<u8>(frame + 1); }

void advance_walk_frame() { walk_target.frame = next_walk_frame(walk_target.frame); }

// One step per facing passed, from the builder's facing to the target.
void turn_in_place(u8 target, u8 site) {
    // A target above 7 names no facing, so nothing is appended.
    if (target > 7) return;
    if (walk_target.facing > 7) {
        walk_target.facing = target;  // no facing to turn from
        return;
    }
    // For example, a turn from facing 0 to facing 3 gives {1, 2, 3}: three steps at the same
    // point, the last one facing 3. When the two facings are equal the row is all 255 and no step
    // is appended.
    const u8* passed = turn_table[walk_target.facing][target];
    for (int i = 0; i < 4 && passed[i] != 255; ++i) {
        walk_target.facing = passed[i];
        push_step_in_place(site);
    }
}

// The facing of a straight leg from its slope.
u8 leg_facing_of(i16 x0, i16 y0, i16 x1, i16 y1) {
    // A vertical leg faces 4 when y grows and 0 when it shrinks.
    if (x1 == x0) return y1 > y0 ? 4 : 0;
    // For example, dx 100 and dy 50 give a ratio of 0.5, which lies between the two limits. A leg
    // going right and up (y1 < y0) therefore faces 1.
    f64 ratio = static_cast<f64>(std::abs(y1 - y0)) / static_cast<f64>(std::abs(x1 - x0));
    bool right = x1 > x0;
    if (ratio < kTan10) return right ? 2 : 6;
    if (y1 < y0) return ratio > kTan50 ? 0 : (right ? 1 : 7);
    return ratio > kTan50 ? 4 : (right ? 3 : 5);
}

// The frame a leg of n steps ends on when its first step shows frame.
u8 leg_end_frame(u8 frame, i32 n) {
    // A leg of one step or none ends on frame itself, since its first step already shows frame.
    // For example, frame 11 over four steps runs 11, 12, 1, 2 and ends on 2.
    for (i32 i = 1; i < n; ++i) frame = next_walk_frame(frame);
    return frame;
}

// The step count that makes a stopping leg end on cycle frame 3 or 9.
i32 stopping_leg_steps(u8 frame, i32 n) {
    // Each case moves the end of the leg onto 3 or 9 of the 12-frame cycle. For example, frame 11
    // with n = 4 ends on 2, so n becomes 5 and the leg ends 11, 12, 1, 2, 3. An end of 3 or 9, or
    // a frame outside the cycle, keeps n.
    i32 adjusted = n;
    switch (leg_end_frame(frame, n)) {
        case 1: case 7: adjusted = n + 2; break;
        case 2: case 8: adjusted = n + 1; break;
        case 4: case 10: adjusted = n == 0 ? 5 : n - 1; break;
        case 5: case 11: adjusted = n < 2 ? n + 4 : n - 2; break;
        case 6: case 12: adjusted = n + 3; break;
        default: break;
    }
    // A leg of no length still shows one step, so the rule above misses 3 and
    // 9 for the shortest legs; those walk on to the next of the two instead.
    if (frame >= 1 && frame <= 12) {
        // For example, frame 5 with n = 0 ends on 5, so the rule gives 4, but four steps end on 8.
        // The search then tries 1, 2, ... and stops at 5, which ends on 9. Within the cycle, 3 and
        // 9 lie six frames apart, so the search never passes 6.
        u8 end = leg_end_frame(frame, adjusted);
        if (end != 3 && end != 9) {
            adjusted = 1;
            while (leg_end_frame(frame, adjusted) != 3 && leg_end_frame(frame, adjusted) != 9) ++adjusted;
        }
    }
    return adjusted;
}

}  // namespace

void set_step_rectangles(WalkStep& step, const WalkStep& before) {
    // The left and top extents are measured from the feet point, so the box starts that far left
    // of and above the step's x and y. For example, at scale 455 with player_frame_box {40, 200,
    // 80, 210} and feet at (500, 400), the box runs x 460-539 and y 200-409.
    i32 width = scaled_extent(step.scale, player_frame_box[2]);
    i32 height = scaled_extent(step.scale, player_frame_box[3]);
    i32 left = scaled_extent(step.scale, player_frame_box[0]);
    i32 top = scaled_extent(step.scale, player_frame_box[1]);
    step.width = static_cast<u16>(width);
    step.height = static_cast<u16>(height);
    step.box_x1 = static_cast<i16>(step.x - left);
    step.box_x2 = static_cast<i16>(step.box_x1 + width - 1);
    step.box_y1 = static_cast<i16>(step.y - top);
    step.box_y2 = static_cast<i16>(step.box_y1 + height - 1);

    // Before clipping, erase_width always equals ex2 - ex1 + 1: it grows by exactly as far as the
    // previous box reaches past this one on either side.
    i32 ex1 = step.box_x1, ex2 = step.box_x2, ey1 = step.box_y1, ey2 = step.box_y2;
    i32 erase_width = width;
    if (before.box_x1 < ex1) {
        erase_width += ex1 - before.box_x1;
        ex1 = before.box_x1;
    }
    if (before.box_x2 > ex2) {
        erase_width += before.box_x2 - ex2;
        ex2 = before.box_x2;
    }
    if (before.box_y1 < ey1) ey1 = before.box_y1;
    if (before.box_y2 > ey2) ey2 = before.box_y2;

    // Clipping keeps the width equal to the clipped span. For example, ex1 = -10 and ex2 = 49 give
    // a width of 60, which becomes 50 with ex1 set to 0. A right edge past the room gives w - ex1.
    i32 w = room_width, h = room_height;
    if (ex1 >= w || ex2 < 0 || ey1 >= h || ey2 < 0) {
        ex1 = ex2 = ey1 = ey2 = erase_width = 0;
    } else {
        if (ex1 < 0) {
            erase_width += ex1;
            ex1 = 0;
        }
        if (ex2 >= w) {
            erase_width = w - ex1;
            ex2 = w - 1;
        }
        if (ey1 < 0) ey1 = 0;
        if (ey2 >= h) ey2 = h - 1;
    }
    step.erase_x1 = static_cast<i16>(ex1);
    step.erase_x2 = static_cast<i16>(ex2);
    step.erase_y1 = static_cast<i16>(ey1);
    step.erase_y2 = static_cast<i16>(ey2);
    step.erase_width = static_cast<i16>(erase_width);
}

bool append_path_step() {
    u16 n = Total_camino;
    // A full table leaves every entry untouched.
    if (n >= kPathTableSteps) {
        show_path_overflow();
        return false;
    }
    // Clearing the flag after a step that fits lets a later overflow show its message again.
    path_overflow_shown = 0;
    WalkStep& step = path_table[n];
    step.zone = path_zone;
    step.facing = walk_target.facing;
    step.frame = walk_target.frame;
    step.x = walk_target.x;
    step.y = walk_target.y;
    // Scale and shear come from the room's hooks at the step's own point, so a step's size follows
    // the room's depth.
    step.scale = room_depth_hook(step.x, step.y);
    step.shear = room_shear_hook(step.x, step.y);

    // When last_path_step equals n, as walk_to arranges, before is the step being written. Its box
    // is already set at that point, so the erase rectangle is just the step's own clipped box.
    const WalkStep& before = path_table[last_path_step < kPathTableSteps ? last_path_step : kLastEntry];
    set_step_rectangles(step, before);
    return true;
}

u16 count_walk_steps(u8 facing, i16 x0, i16 y0, i16 x1, i16 y1) {
    // Facings 2 and 6 measure only dx, facings 0 and 4 only dy, and diagonal facings the
    // straight-line distance.
    facing &= 7;
    f64 dx = std::abs(x0 - x1), dy = std::abs(y0 - y1);
    f64 distance;
    if (facing == 2 || facing == 6)
        distance = dx;
    else if (facing == 0 || facing == 4)
        distance = dy;
    else
        distance = std::sqrt(dx * dx + dy * dy);
    // A depth hook may answer 0; a mean scale below 1 would divide by nothing.
    f64 mean_scale = (room_depth_hook(x0, y0) + room_depth_hook(x1, y1)) * 0.5;
    if (mean_scale < 1.0) mean_scale = 1.0;
    u8 length = step_length[facing] ? step_length[facing] : 1;
    // A step covers length × mean_scale / 455 pixels. For example, facing 2 at a mean scale of 455
    // covers 24 pixels a step, so dx 240 gives q = 10.
    f64 q = distance / (mean_scale * length / 455.0);
    u32 room_left = Total_camino < kPathTableSteps ? kPathTableSteps - Total_camino : 0;
    // A q at or above the free space is answered before it is converted to u32, so a huge q never
    // overflows the cast.
    if (q >= room_left) return static_cast<u16>(room_left);
    u32 steps = static_cast<u32>(q);
    // Only a fraction above 0.5 rounds up, unlike scaled_extent, where exactly 0.5 also rounds up.
    if (q - steps > 0.5) ++steps;
    return static_cast<u16>(steps < room_left ? steps : room_left);
}

void build_path_leg(i16 x0, i16 y0, i16 x1, i16 y1, u8 final_facing, u8 no_stop, u8 leg_facing) {
    pump_frame_nowait();
    if (final_facing > 7) final_facing = 255;  // names no facing

    // Turning on the spot.
    if (x0 == x1 && y0 == y1 && path_table[last_path_step].frame == 0) {
        // Already facing the right way, or with no facing asked for, the call appends nothing.
        if (final_facing == 255 || final_facing == walk_target.facing) return;
        walk_target.frame = 13;
        push_step_in_place(1);
        walk_target.frame = 14;
        push_step_in_place(1);
        turn_in_place(final_facing, 2);
        walk_target.facing = final_facing;
        walk_target.frame = 0;
        walk_target.x = x1;
        walk_target.y = y1;
        push_step(4);
        return;
    }

    u8 facing = leg_facing > 7 ? leg_facing_of(x0, y0, x1, y1) : leg_facing;

    // Join the walk cycle from whatever the last step shows.
    switch (path_table[last_path_step].frame) {
        case 0:
            walk_target.frame = 13;
            push_step_in_place(5);
            walk_target.frame = 14;
            push_step_in_place(5);
            walk_target.frame = 11;
            push_step_in_place(6);
            break;
        case 13: case 14:
            // This tests the builder's frame rather than the table's, so frame 14 is added only
            // when the builder is still on 13.
            if (walk_target.frame == 13) {
                walk_target.frame = 14;
                push_step_in_place(7);
            }
            walk_target.frame = 11;
            push_step_in_place(8);
            break;
        case 15: case 16:
            if (walk_target.frame == 16) {
                walk_target.frame = 15;
                push_step_in_place(9);
            }
            walk_target.frame = 3;
            push_step_in_place(10);
            break;
        case 17: case 18:
            if (walk_target.frame == 18) {
                walk_target.frame = 17;
                push_step_in_place(11);
            }
            walk_target.frame = 9;
            push_step_in_place(12);
            break;
        default: break;
    }

    // The turning steps keep the joining frame; the advance after them makes the first moving step
    // show the next one, so 11 becomes 12.
    turn_in_place(facing, 13);
    advance_walk_frame();

    i32 n = count_walk_steps(facing, x0, y0, x1, y1);
    bool at_goal = x1 == walk_goal_x && y1 == walk_goal_y;
    // Only a stopping last leg is adjusted: its endpoint then shows frame 3 or 9, which the stop
    // below expects.
    if (at_goal && no_stop == 0) n = stopping_leg_steps(walk_target.frame, n);

    if (n > 1) {
        // The n - 1 inner points lie evenly spaced from x0 toward x1, with offsets truncated; the
        // endpoint comes separately below. For example, dx 100 with n = 4 places steps at offsets
        // 25, 50 and 75, then at 100. For n ≤ 1 only the endpoint is appended.
        f32 sx = static_cast<f32>(std::abs(x1 - x0)) / static_cast<f32>(n);
        f32 sy = static_cast<f32>(std::abs(y1 - y0)) / static_cast<f32>(n);
        f32 ax = 0.0f, ay = 0.0f;
        for (i32 i = 1; i < n; ++i) {
            ax += sx;
            ay += sy;
            i32 ox = static_cast<i32>(ax), oy = static_cast<i32>(ay);
            walk_target.x = static_cast<i16>(x1 > x0 ? x0 + ox : x0 - ox);
            walk_target.y = static_cast<i16>(y1 > y0 ? y0 + oy : y0 - oy);
            push_step(14);
            advance_walk_frame();
            pump_frame_nowait();
        }
    }

    // The endpoint is exact whatever rounding the inner steps had. It shows leg_end_frame of the
    // first moving frame over n steps.
    walk_target.x = x1;
    walk_target.y = y1;
    push_step(15);

    if (at_goal) {
        // Turning steps here play in place at the goal on the endpoint's frame.
        if (final_facing != 255 && final_facing != walk_target.facing) turn_in_place(final_facing, 16);
        if (no_stop == 0) {
            // From frame 3 the stop plays 15 and 16; from any other frame it plays 17 and 18.
            if (walk_target.frame == 3) {
                walk_target.frame = 15;
                push_step(17);
                walk_target.frame = 16;
                push_step(17);
            } else {
                walk_target.frame = 17;
                push_step(18);
                walk_target.frame = 18;
                push_step(18);
            }
            walk_target.frame = 0;
            // The standing step is appended with the walking facing, and its facing is then
            // rewritten to the standing one, so facing 2 becomes 3. The rewrite happens only when
            // the append succeeded, shown by a change in Total_camino.
            u16 before = Total_camino;
            push_step(19);
            walk_target.facing = standing_facing(walk_target.facing);
            if (Total_camino != before) path_table[last_path_step].facing = walk_target.facing;
        }
    }

    // The next leg then continues the cycle from the frame after this leg's last step.
    advance_walk_frame();
    pump_frame_nowait();
}

void walk_to(i16 x, i16 y, u8 facing, u8 frame, i8 zone) {
    path_zone = zone == -1 ? walk_area_at(x, y) : static_cast<u8>(zone);
    walk_target.facing = facing;
    walk_target.frame = frame;
    walk_target.x = x;
    walk_target.y = y;
    // The walk becomes the single entry 1. With last_path_step also 1, that entry's erase
    // rectangle is its own box.
    path_step_index = last_path_step = Total_camino = 1;
    append_path_step();

    gesture_frame = 6;
    mouth_code = 0;
    gesture_kind = 0;
    gesture_running = 0;
    player_redraw_flag = 0;
    blink_flag = 0;
    blinking = 0;
    action_active = 0;
    redraw_request = 1;
    player_walking = 1;
    player_step.x = x;
    player_step.y = y;

    update_camera();
    // Per view.h, 32767 forces the next draw to redraw the whole view, since the player may have
    // jumped far.
    drawn_scroll_x = 32767;
    // The flag is set only around this one draw; the header says it turns off footstep effects
    // then.
    placing_player = 1;
    room_render_hook();
    placing_player = 0;
    player_walking = 0;
    // Total_camino ends equal to path_step_index, the entry shown next.
    Total_camino = path_step_index;
}

void begin_path_build() {
    // The caller names the step shown; one past the table means its last entry.
    u16 shown = Total_camino < kPathTableSteps ? Total_camino : kLastEntry;
    path_table[0] = path_table[shown];
    walk_target = player_step;
    // The first appended step continues the shown step's cycle rather than repeating its frame.
    walk_target.frame = next_walk_frame(player_step.frame);
    // With last_path_step 0, the first new step's erase rectangle also covers the box of the step
    // shown now.
    last_path_step = 0;
    Total_camino = 1;
    path_overflow_shown = 0;
}

void end_path_build() {
    // A walk cut at the table's end stands on its last entry rather than
    // freezing in mid-stride.
    if (path_overflow_shown && Total_camino >= kPathTableSteps) {
        WalkStep& last = path_table[kLastEntry];
        last.frame = 0;
        last.facing = standing_facing(last.facing);
    }
    // This turns "next free entry" into "last step". The guard keeps a count of 0 from wrapping
    // the u16.
    if (Total_camino > 0) --Total_camino;
}

u8 standing_facing(u8 facing) {
    if (facing == 2) return 3;
    if (facing == 6) return 5;
    return facing;
}

u8 walk_area_at(i16 x, i16 y) {
    if (x < 0 || y < 0 || x >= room_width || y >= room_height) return 0;
    // zone_walkable_table maps raw zone values to areas. The walker swaps other tables in while it
    // plans, so one zone value can answer different areas over time.
    u8 area = zone_walkable_table[zone_value_at(x, y)];
    return area < kWalkAreas ? area : 0;
}

namespace {

// A running bounding box of runs; any stays false until the first run, which then sets all four
// bounds.
struct FrameExtent {
    i32 min_x, min_y, max_x, max_y;
    bool any;
};

// A run covers count pixels of row y starting at x, so x 10 with count 5 spans 10-14. A run with
// count 0 adds nothing.
void join_run(FrameExtent* extent, i32 x, i32 y, i32 count) {
    if (count <= 0) return;
    if (!extent->any || x < extent->min_x) extent->min_x = x;
    if (!extent->any || x + count - 1 > extent->max_x) extent->max_x = x + count - 1;
    if (!extent->any || y < extent->min_y) extent->min_y = y;
    if (!extent->any || y > extent->max_y) extent->max_y = y;
    extent->any = true;
}

// Joins the runs of one frame; false when they reach past the bank.
bool join_frame(FrameExtent* extent, const u8* bank_bytes, const u8* record_bytes) {
    le::Reader bank(bank_bytes, kWalkBankBytes);
    le::Reader record(record_bytes, kWalkFrameRecordBytes);
    // The record gives the frame's byte offset in its bank and then its three run counts; the rest
    // of the 32 bytes is not read here.
    u32 pos = record.read_u32();
    u32 colour_runs = record.read_u32();
    u32 shadow_runs = record.read_u32();
    u32 alpha_runs = record.read_u32();
    // Every run takes at least six bytes, so the loops end within the bank.
    for (u32 i = 0; i < colour_runs; ++i) {
        // Each colour run has three u16 values (x, y, count) and then 2 bytes per pixel, so count
        // 10 takes 26 bytes. Testing against kWalkBankBytes - 6 keeps pos + 6 from passing the
        // bank.
        if (pos > kWalkBankBytes - 6) return false;
        u16 count = bank.u16_at(pos + 4);
        u32 end = pos + 6 + 2u * count;
        if (end > kWalkBankBytes) return false;
        join_run(extent, bank.u16_at(pos), bank.u16_at(pos + 2), count);
        pos = end;
    }
    // Alpha runs, then shadow runs: a 7-byte head, then count bytes unless kind 0.
    u64 masks = static_cast<u64>(alpha_runs) + shadow_runs;
    for (u64 i = 0; i < masks; ++i) {
        if (pos > kWalkBankBytes - 7) return false;
        u8 kind = bank.u8_at(pos + 4);
        u16 count = bank.u16_at(pos + 5);
        // Each mask run has x and y as u16, kind as u8 and count as u16. Its count bytes follow
        // only when kind is nonzero, yet count is joined into the extent either way.
        u32 end = pos + 7 + (kind ? count : 0u);
        if (end > kWalkBankBytes) return false;
        join_run(extent, bank.u16_at(pos), bank.u16_at(pos + 2), count);
        pos = end;
    }
    return true;
}

}  // namespace

bool compute_player_frame_box(const u8* frame_records, u32 variants, const u8* walking_banks) {
    FrameExtent extent = {0, 0, 0, 0, false};
    bool intact = true;
    // There is one bank per facing, eight per variant. A frame that fails stops only its own scan:
    // runs joined before the failure stay, and the scan goes on with the next frame.
    for (u32 bank_index = 0; bank_index < variants * 8; ++bank_index) {
        const u8* bank = walking_banks + static_cast<u64>(bank_index) * kWalkBankBytes;
        for (u32 code = 0; code < kWalkFrameCodes; ++code) {
            const u8* record = frame_records + (bank_index * kWalkFrameCodes + code) * kWalkFrameRecordBytes;
            if (!join_frame(&extent, bank, record)) intact = false;
        }
    }
    // With no run in any frame the box is all zeros, so every step's box and erase width become
    // empty.
    if (!extent.any) {
        player_frame_box[0] = player_frame_box[1] = player_frame_box[2] = player_frame_box[3] = 0;
        return intact;
    }
    // The box always reaches the feet point from the left and from above,
    // so that its extents there are never negative.
    if (extent.min_x > 300) extent.min_x = 300;
    if (extent.min_y > 485) extent.min_y = 485;
    player_frame_box[0] = static_cast<u16>(300 - extent.min_x);
    player_frame_box[1] = static_cast<u16>(485 - extent.min_y);
    player_frame_box[2] = static_cast<u16>(extent.max_x - extent.min_x + 1);
    player_frame_box[3] = static_cast<u16>(extent.max_y - extent.min_y + 1);
    return intact;
}
