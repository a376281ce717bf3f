// The room resource file and the room's zone tables.
#pragma once

#include "platform/types.h"

// Zone value -> hotspot 0-30 (0 = none, the floor).
extern u8 zone_hotspot_table[256];
extern u16 room_width;
extern u16 room_height;
