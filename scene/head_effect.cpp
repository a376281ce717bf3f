/*
 * Animates a translucent one-colour shape in front of the player's head. On its 60 ms tick,
 * update_head_effect advances either the speaking loop started by start_head_effect_speaking or a
 * one-shot puff started by the idle check once the cooldown has run out. Both are positioned by
 * place_head_effect from the player's current walk step. Drawing, erasing and blitting take the
 * shape from sprite_table by row, scale column and frame, and do nothing when any of these is out
 * of range. flicker_gamma_ramp is independent and swaps the gamma ramp at random.
 */
#include "scene/head_effect.h"

#include "engine/display.h"
#include "engine/gamma.h"
#include "engine/random.h"
#include "engine/timer.h"
#include "engine/trace.h"
#include "platform/little_endian.h"
#include "scene/cursor.h"
#include "scene/player_actions.h"
#include "scene/player_tick.h"
#include "scene/speech.h"
#include "scene/sprites.h"
#include "scene/walk.h"

HeadEffect head_effect = {0, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0, nullptr};
i32 head_effect_offsets[8][2];
i8 head_effect_gesture_rows[8][3][3];
u8 head_effect_changed;

void place_head_effect(i8 row, i32 dx, i32 dy) {
    const WalkStep& step = player_step;
    i32 scale = step.scale;
    // Scale 300 gives f = 6.59, so column 6 and frac 0.0659; scale 455 gives column 10 and frac 0.
    f32 f = static_cast<f32>(scale) * (10.0f / 455.0f);
    i32 column = static_cast<i32>(f);
    f32 frac = (f - static_cast<f32>(column)) * 0.1f;
    // Scales above 455 reach past the table's 11 columns.
    if (column > 10) column = 10;
    if (column < 0) column = 0;
    i32 r = row & 7;
    // Adds the row's offset scaled by frac, rounding up above one half: an offset of 40 at frac
    // 0.0659 gives 2.64, which rounds to 3.
    auto extra = [frac](i32 offset) {
        f32 v = static_cast<f32>(offset) * frac;
        i32 whole = static_cast<i32>(v);
        if (v - static_cast<f32>(whole) > 0.5f) ++whole;
        return whole;
    };
    head_effect.row = row;
    head_effect.column = static_cast<i8>(column);
    head_effect.level = 40;
    // At scale 455 with dx 0, x = step.x - 300; the division truncates toward zero.
    head_effect.x = static_cast<u16>(step.x - (300 - dx) * scale / 455 + extra(head_effect_offsets[r][0]));
    head_effect.y = static_cast<u16>(step.y - (485 - dy) * scale / 455 + extra(head_effect_offsets[r][1]));
}

void start_head_effect_speaking() {
    if (!head_effect.enable || !head_effect.sprite_table || head_effect.frames_per_cell == 0) return;
    // A running puff or loop is never restarted.
    if (mouth_code < 1 || mouth_code > 5 || head_effect.state != -1) return;
    head_effect.state = 0;
    head_effect.frame = 0;
    place_head_effect(static_cast<i8>(player_step.facing & 7), 0, 0);
}

namespace {

constexpr i8 kPuffFirstFrame = 45;
constexpr i32 kIdleCooldown = 50;

// The effect can be shown: it has shapes and its frame counter (i8) can
// reach every frame of a cell.
bool head_effect_drawable() {
    return head_effect.sprite_table && head_effect.frames_per_cell > 0 && head_effect.frames_per_cell <= 127;
}

const u8* current_head_sprite() {
    const HeadEffect& h = head_effect;
    if (h.state < 0 || !head_effect_drawable()) return nullptr;
    if (h.row < 0 || h.row > 7 || h.column < 0 || h.column > 10) return nullptr;
    if (h.frame < 0 || static_cast<u32>(h.frame) >= h.frames_per_cell) return nullptr;
    // Row 2, column 6 and 50 frames per cell give shape (2 x 11 + 6) x 50 + frame = 1400 + frame.
    return h.sprite_table[(static_cast<u32>(h.row) * 11 + static_cast<u32>(h.column)) * h.frames_per_cell +
                          static_cast<u32>(h.frame)];
}

void start_puff(i8 row, i32 dx, i32 dy) {
    // The cooldown is reset even when no puff starts, so the next attempt waits 50 ticks, about 3
    // s.
    head_effect.cooldown = kIdleCooldown;
    if (row < 0 || row > 7 || !head_effect_drawable()) return;
    place_head_effect(row, dx, dy);
    head_effect.state = 1;
    // A puff plays from frame 45 to the cell's last frame, then hides.
    head_effect.frame = kPuffFirstFrame;
    trace_line("head effect %d %d %d", head_effect.state, head_effect.row, head_effect.column);
}

// The gesture row of the player's facing and a gesture kind; kinds above 2
// (the scripted ones) have none.
const i8* gesture_row(u8 facing, u8 kind) {
    if (kind > 2) return nullptr;
    const i8* r = head_effect_gesture_rows[facing & 7][kind];
    // A row whose first entry is negative has no gesture.
    return r[0] >= 0 ? r : nullptr;
}

void try_idle_puff() {
    if (!head_effect.enable || !cursor_visible || player_walking || gesture_running || scripted_gesture_on) return;
    u8 facing = static_cast<u8>(player_step.facing & 7);
    if (action_active) {
        // During an action, a puff starts only on frames 19 and 20 of action byte 3.
        if (action_byte != 3 || (player_step.frame != 19 && player_step.frame != 20)) return;
        if (const i8* r = gesture_row(facing, gesture_kind)) start_puff(r[0], r[1], r[2]);
    } else if (gesture_kind != 0) {
        if (const i8* r = gesture_row(facing, gesture_kind)) start_puff(r[0], r[1], r[2]);
    } else if (facing == 0) {
        head_effect.cooldown = kIdleCooldown;
    } else {
        // The facing doubles as the sprite-table row, with no offset.
        start_puff(static_cast<i8>(facing), 0, 0);
    }
}

}  // namespace

void update_head_effect() {
    if (!take_tick(tick_flag_60ms_g)) return;
    HeadEffect& h = head_effect;
    if (h.state == 1) {
        ++h.frame;
        if (h.frame < 0 || static_cast<u32>(h.frame) >= h.frames_per_cell) h.state = -1;
    } else if (h.state == 0) {
        ++h.frame;
        // While speech continues, the loop jumps from 11 to 24 five times in six and runs to 34;
        // otherwise it runs 11 to 23. Either way it returns to 10. When speech has stopped, it
        // jumps to 35 and hides after frame 43.
        if (h.frame == 11) {
            if (!speech_active)
                h.frame = 35;
            else if (game_rand() % 6 != 0)
                h.frame = 24;
        } else if (h.frame == 24 || h.frame == 35) {
            h.frame = 10;
        } else if (h.frame >= 44) {
            h.state = -1;
        }
    } else if (h.cooldown > 0) {
        --h.cooldown;
    } else {
        try_idle_puff();
    }
    // Set on every 60 ms tick taken, whether or not anything changed.
    head_effect_changed = 1;
}

void draw_head_effect() {
    if (const u8* sprite = current_head_sprite())
        draw_mask_sprite(sprite, head_effect.colour, head_effect.level, static_cast<i16>(head_effect.x),
                         static_cast<i16>(head_effect.y));
}

void erase_head_effect() {
    if (const u8* sprite = current_head_sprite())
        erase_mask_sprite(sprite, static_cast<i16>(head_effect.x), static_cast<i16>(head_effect.y));
}

void blit_head_effect() {
    const u8* sprite = current_head_sprite();
    if (!sprite || sprite_data_bytes(sprite, 0) < 8) return;
    // The shape's first 8 bytes are read as little-endian left, right, top and bottom offsets, and
    // the room box they cover is copied.
    le::Reader r(sprite, 8);
    int x = static_cast<i16>(head_effect.x), y = static_cast<i16>(head_effect.y);
    int left = r.i16_at(0), right = r.i16_at(2);
    blit_room_box(x + left, right - left + 1, y + r.i16_at(4), y + r.i16_at(6));
}

void flicker_gamma_ramp() {
    // The tick is taken without gamma as well, so that it does not stay due.
    if (!take_tick(tick_flag_100ms_b) || !gamma_available) return;
    int k = game_rand() % 3;
    set_gamma_ramp(&flicker_ramps[k][0][0]);
}
