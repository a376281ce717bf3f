// The room resource file and the room's zone tables; the sprite pool that
// the room loaders fill with the room's banks.
#pragma once

#include "platform/types.h"

// Zone value -> hotspot 0-30 (0 = none, the floor).
extern u8 zone_hotspot_table[256];
extern u16 room_width;
extern u16 room_height;

// The sprite pool: banks lie one after another from sprite_pool on (just
// behind the player character's banks in the engine block); bank i starts at
// sprite_pool + sprite_pool_offsets[i]; sprite_pool_end is the running end.
// Chapter B rooms record banks up to 60 and a few beyond for the effect
// banks and the second actor's frames.
constexpr int kSpritePoolBanks = 80;
extern u8* sprite_pool;
extern u32 sprite_pool_end;
extern u32 sprite_pool_offsets[kSpritePoolBanks];
