// The head effect (a translucent one-colour animation in front of the
// player's head, chapter B) and the light flicker.
#pragma once

#include "platform/types.h"

struct HeadEffect {
    u8 enable;        // the effect may start in this room
    u16 colour;       // colour of the shape
    i8 state;         // -1 hidden, 0 speaking loop, 1 one-shot puff
    i8 frame;         // frame within the cell
    i8 column;        // scale column 0-10
    i8 row;           // row of the sprite table
    u8 level;         // opacity 0-100
    u16 x, y;         // drawing position in room coordinates
    i32 cooldown;     // ticks before the next idle start may be tried
    u32 frames_per_cell;
    // Shapes by (row x 11 + column) x frames_per_cell + frame.
    const u8* const* sprite_table;
};

extern HeadEffect head_effect;
extern i32 head_effect_offsets[8][2];        // x, y by row
extern i8 head_effect_gesture_rows[8][3][3];  // [facing][gesture kind]: row (-1 none), dx, dy
extern u8 head_effect_changed;

// Starts the speaking loop in front of the player's head, placed for the
// shown step: only when the effect is enabled, has shapes, is hidden and the
// mouth is open (codes 1-5).
void start_head_effect_speaking();
// Places the effect for the shown step with a sprite-table row and an
// offset (dx, dy) of that row's gesture.
void place_head_effect(i8 row, i32 dx, i32 dy);

// On the 60 ms tick: advances the puff or the speaking loop, or tries an
// idle puff while the effect is hidden.
void update_head_effect();
// The current shape at (x, y); nothing while hidden or when the frame lies
// outside the cell.
void draw_head_effect();
void erase_head_effect();
void blit_head_effect();
// On the 100 ms tick with gamma on the display: one of the three dimmed
// ramps at random becomes the current one.
void flicker_gamma_ramp();
