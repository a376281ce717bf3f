// Loaded pictures to the 5-5-5 layout of a 5-5-5 display: red and green move
// down one bit, the lowest green bit is dropped, blue stays.
#pragma once

#include "platform/types.h"

inline u16 rgb565_to_555(u16 v) { return static_cast<u16>(((v >> 1) & 0x7FE0) | (v & 0x1F)); }

// background_pixels (room_width x room_height) in place.
void convert_background_to_555();
// Every pixel of every frame of the sprite set at pool + set_offset, which
// holds set_bytes bytes; the alpha bytes of blended pixels stay. Runs that
// would reach past the set are left alone.
void convert_sprite_set_to_555(u8* pool, u32 set_offset, u32 set_bytes);
// Every pixel of the run-list picture at sprite_pool + list_offset (list_bytes bytes).
void convert_run_list_to_555(u32 list_offset, u32 list_bytes);
void convert_pixels_to_555(u16* pixels, u32 count);
