#include "scene/head_effect.h"

#include "scene/player_tick.h"
#include "scene/walk.h"

HeadEffect head_effect = {0, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0, nullptr};
i32 head_effect_offsets[8][2];
i8 head_effect_gesture_rows[8][3][3];
u8 head_effect_changed;

void place_head_effect(i8 row, i32 dx, i32 dy) {
    const WalkStep& step = player_step;
    i32 scale = step.scale;
    f32 f = static_cast<f32>(scale) * (10.0f / 455.0f);
    i32 column = static_cast<i32>(f);
    f32 frac = (f - static_cast<f32>(column)) * 0.1f;
    // Scales above 455 reach past the table's 11 columns.
    if (column > 10) column = 10;
    if (column < 0) column = 0;
    i32 r = row & 7;
    auto extra = [frac](i32 offset) {
        f32 v = static_cast<f32>(offset) * frac;
        i32 whole = static_cast<i32>(v);
        if (v - static_cast<f32>(whole) > 0.5f) ++whole;
        return whole;
    };
    head_effect.row = row;
    head_effect.column = static_cast<i8>(column);
    head_effect.level = 40;
    head_effect.x = static_cast<u16>(step.x - (300 - dx) * scale / 455 + extra(head_effect_offsets[r][0]));
    head_effect.y = static_cast<u16>(step.y - (485 - dy) * scale / 455 + extra(head_effect_offsets[r][1]));
}

void start_head_effect_speaking() {
    if (!head_effect.enable || !head_effect.sprite_table || head_effect.frames_per_cell == 0) return;
    if (mouth_code < 1 || mouth_code > 5 || head_effect.state != -1) return;
    head_effect.state = 0;
    head_effect.frame = 0;
    place_head_effect(static_cast<i8>(player_step.facing & 7), 0, 0);
}
