/*
 * Puts the shared room size, scrolling, light zone, footprints and particle count back to a plain,
 * unscrolled 1024 x 600 view in one call.
 */
#include "interludes/view_reset.h"

#include "engine/view.h"
#include "scene/camera.h"
#include "scene/particles.h"
#include "scene/player_draw.h"

void reset_view_state() {
    room_width = 1024;
    room_height = 600;
    scroll_min_x = scroll_max_x = 0;
    scroll_min_y = scroll_max_y = 0;
    scroll_anchor_x = scroll_anchor_y = 0;
    scroll_x = scroll_y = 0;
    scroll_factor_x = scroll_factor_y = 0.0f;
    current_light_zone = 255;
    footprints_enabled = 0;
    particle_group_count = 0;
}
