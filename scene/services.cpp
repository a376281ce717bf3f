#include "scene/services.h"

#include "engine/memory.h"
#include "engine/timer.h"
#include "engine/window.h"
#include "platform/platform.h"
#include "scene/room_file.h"
#include "scene/speech.h"

u8* zone_map;

u8 zone_value_at(i32 x, i32 y) {
    if (!zone_map || x < 0 || y < 0 || x >= room_width || y >= room_height) return 0;
    u32 index = static_cast<u32>(y) * room_width + static_cast<u32>(x);
    // The map was taken with a fixed size; a room said to be larger reads 0 beyond it.
    if (index >= kZoneMapBytes) return 0;
    return zone_map[index];
}

void set_cursor_pos(u16 x, u16 y) { plat::warp_pointer(x, y); }

// STAND-IN until the pointer drawing is built.
void draw_cursor() {}

// STAND-IN until the camera is built: the view does not follow the player.
void update_camera() {}

bool consume_input() {
    if (!left_click_latch && !right_click_latch && !enter_latch && !menu_request) return false;
    left_click_latch = right_click_latch = enter_latch = menu_request = 0;
    if (speech_active) {
        mouth_period[0].store(15);
        mouth_tick[0].store(2);
    }
    if (other_speech_active) {
        mouth_period[1].store(15);
        mouth_tick[1].store(2);
    }
    return true;
}
