// The shared depth hooks: the player's scale (455 = 1:1) at a point, from
// the room's depth lines or from a plane. Every line is worked out in single
// precision and truncated toward zero, as the rooms' data was made for.
#pragma once

#include "platform/types.h"

// One line: y x depth_slope_1 + depth_offset_1; x is not used.
u16 depth_scale_linear(i16 x, i16 y);
// Two lines split at depth_split_y_a[0]: y at or above it (y <= it) takes
// line 2, below it line 1.
u16 depth_scale_split_a(i16 x, i16 y);
// Two lines split at depth_split_y_b[0]: y at or below it (y >= it) takes
// line 2, above it line 1.
u16 depth_scale_split_b(i16 x, i16 y);

// The plane x x depth_plane_a + y x depth_plane_b + depth_plane_c, which the
// rooms that use it store after loading. A result above 455 taken as an
// unsigned 16-bit value gives 455 (so a negative one does too); 0 gives 1.
extern f32 depth_plane_a, depth_plane_b, depth_plane_c;
u16 scale_by_depth_plane(i16 x, i16 y);
