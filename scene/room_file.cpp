#include "scene/room_file.h"

u8 zone_hotspot_table[256];
u16 room_width;
u16 room_height;

u8* sprite_pool;
u32 sprite_pool_end;
u32 sprite_pool_offsets[kSpritePoolBanks];
