// The demo data's effects: the demo room's footprint shapes and sparkle set
// (banks behind the room's own) and the head effect's frames and tables in
// RESOURCE.SP2.
#pragma once

#include "tools/forge/bytes.h"
#include "tools/forge/room_file.h"
#include "tools/forge/sprite_file.h"

namespace forge {

// A soft ellipse of one colour centred on (cx, cy): coverage `strength` in
// the middle, fading towards the rim; strength 0 gives the same runs with no
// coverage (it draws nothing, and erasing it clears what the others drew).
Bytes soft_ellipse_mask(int cx, int cy, int half_width, int half_height, int strength);
// The footprint bank: u16 count, u32 offsets, then a shape per level decade
// (0-10) and foot (left, right), the feet of the decade's middle level.
Bytes build_demo_footprint_bank();
// The sparkle above the box: 12 frames on one box, the last two empty, so
// that a finished sparkle leaves nothing behind.
Bytes build_demo_sparkle_set();
// Appends both after the demo room's last bank.
void add_demo_effect_banks(RoomFilePlan& plan);
// RESOURCE.SP2's head effect: frames of 64 a cell (the speaking loop 0-44,
// the puff 45-63) and the tables of entry 1012.
void add_demo_head_effect(SpriteFile& file);

}  // namespace forge
