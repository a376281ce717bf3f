// Particle groups, footprints and effect animations.
#pragma once

#include "platform/types.h"

// The one-colour shapes of the four particle kinds (chapter B), in the sprite pool.
extern const u8* particle_sprite_banks[4];

// A footprint left by the player: it fades from opacity 100.
struct Footprint {
    u8 level;    // scale level 1-100
    u8 facing;   // 0-7
    u8 foot;     // 0 left, 1 right
    i8 opacity;  // 100 when made
    u16 x, y;
};
constexpr int kFootprints = 100;
// The ring: live entries tail .. head (wrapping after 99); tail -1 = empty.
extern Footprint footprints[kFootprints];
extern u16 footprint_head;
extern i16 footprint_tail;
// Room data: footprints are made in this room, strictly inside the
// rectangle (x min, x max, y min, y max), shifted per scale level and facing
// by {left dx, left dy, right dx, right dy}.
extern u8 footprints_enabled;
extern i16 footprint_rect[4];
extern i8 footprint_offsets[101][8][4];
