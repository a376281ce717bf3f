/*
 * Follows the player with the view's scroll, one axis at a time through scroll_for, then moves the
 * sound listener to match.
 */
#include "scene/camera.h"

#include "engine/sound.h"
#include "engine/view.h"
#include "scene/walk.h"

i16 scroll_min_x, scroll_max_x, scroll_min_y, scroll_max_y;
i16 scroll_anchor_x, scroll_anchor_y;
f32 scroll_factor_x, scroll_factor_y;

namespace {

// The scroll on one axis for a player coordinate.
i16 scroll_for(i16 player, i16 anchor, f32 factor, i16 min, i16 max) {
    // For example, player 700, anchor 500 and factor 0.5 give moved 100, so the scroll is min +
    // 100 before the clamp.
    f32 moved = static_cast<f32>(player - anchor) * factor;
    // Far beyond any room: the clamp below decides.
    if (!(moved > -65536.0f)) moved = -65536.0f;
    if (moved > 65536.0f) moved = 65536.0f;
    // The bounds above keep this cast within i32.
    i32 v = static_cast<i32>(moved) + min;
    if (v < min) v = min;
    if (v > max) v = max;
    return static_cast<i16>(v);
}

}  // namespace

void update_camera() {
    scroll_x = scroll_for(player_step.x, scroll_anchor_x, scroll_factor_x, scroll_min_x, scroll_max_x);
    scroll_y = scroll_for(player_step.y, scroll_anchor_y, scroll_factor_y, scroll_min_y, scroll_max_y);
    set_listener_position(static_cast<f32>(scroll_x + 512), static_cast<f32>(scroll_max_y - scroll_y));
}
