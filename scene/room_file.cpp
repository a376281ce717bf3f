#include "scene/room_file.h"

u8 zone_hotspot_table[256];
u16 room_width;
u16 room_height;
