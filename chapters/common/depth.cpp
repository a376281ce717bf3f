/*
 * Gives the player's scale at a point from the room's depth data. Each hook works out a straight
 * line in y, or a plane in x and y, in single precision, truncates it with truncate_scale and
 * passes it to clamp_depth_scale.
 */
#include "chapters/common/depth.h"

#include "chapters/common/room_frame.h"

f32 depth_plane_a, depth_plane_b, depth_plane_c;

namespace {

// Truncation toward zero; a value beyond int (only from broken constants)
// is held at the edge rather than converted with undefined behaviour.
int truncate_scale(f32 v) {
    // NaN compares unequal to itself and gives 0.
    if (!(v == v)) return 0;
    // 2147483520 is the largest float below 2^31, so anything at or above it becomes INT_MAX.
    if (v >= 2147483520.0f) return 2147483647;
    if (v <= -2147483648.0f) return -2147483647 - 1;
    return static_cast<int>(v);
}

u16 on_line(i16 y, f32 slope, f32 offset) {
    // For example, y 100, slope 0.5 and offset 200 give 250.0, which is truncated to 250.
    return clamp_depth_scale(truncate_scale(static_cast<f32>(y) * slope + offset));
}

}  // namespace

u16 depth_scale_linear(i16, i16 y) { return on_line(y, depth_slope_1, depth_offset_1); }

u16 depth_scale_split_a(i16, i16 y) {
    if (y <= static_cast<int>(depth_split_y_a[0])) return on_line(y, depth_slope_2, depth_offset_2);
    return on_line(y, depth_slope_1, depth_offset_1);
}

u16 depth_scale_split_b(i16, i16 y) {
    if (y >= static_cast<int>(depth_split_y_b[0])) return on_line(y, depth_slope_2, depth_offset_2);
    return on_line(y, depth_slope_1, depth_offset_1);
}

u16 scale_by_depth_plane(i16 x, i16 y) {
    const f32 along_x = static_cast<f32>(x) * depth_plane_a;
    const f32 along_y = static_cast<f32>(y) * depth_plane_b;
    const int scale = truncate_scale(along_x + along_y + depth_plane_c);
    if (static_cast<u16>(scale) > 455) return 455;
    return clamp_depth_scale(scale);
}
