#include "scene/services.h"

#include "platform/platform.h"

u8* zone_map;

void set_cursor_pos(u16 x, u16 y) { plat::warp_pointer(x, y); }

// STAND-IN until the pointer drawing is built.
void draw_cursor() {}
