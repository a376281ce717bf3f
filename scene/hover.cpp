// Hover: the pointer mode and the action line follow the hotspot under the
// pointer, ten times a second.
#include "engine/sound.h"
#include "engine/timer.h"
#include "engine/window.h"
#include "scene/clicks.h"
#include "scene/cursor.h"
#include "scene/inventory.h"
#include "scene/status_line.h"

namespace {

// A changed pointer holds its animation for a moment and clicks.
void pointer_changed() {
    pointer_anim_hold.store(1);
    start_ui_sample(1);
}

}  // namespace

void update_hotspot_under_cursor() {
    if (!take_tick(tick_flag_100ms_a)) return;
    if (!cursor_visible) return;
    u8 object = held_object.load();
    if (cursor_y < kPlayAreaTop || cursor_y > kPlayAreaBottom) {
        if (object == 0 && cursor_mode != 0) {
            previous_cursor_mode = cursor_mode;
            cursor_mode = 0;
            pointer_changed();
        }
        cursor_hotspot = 0;
        return;
    }

    u8 h = hotspot_at_screen(static_cast<i16>(cursor_x), static_cast<i16>(cursor_y), nullptr, nullptr);
    cursor_hotspot = h;
    if (object != 0) {
        held_object_cursor_offset = h != 0 && hotspot_label_mode[h] != 0 ? 1 : 0;
        if (cursor_mode == 0 || h != hover_hotspot) {
            hover_hotspot = h;
            u8 shape = object < kInventoryObjects ? object_cursor[object] : 0;
            cursor_mode = static_cast<u8>(shape + held_object_cursor_offset);
        }
    } else {
        hover_verb = hotspot_verb[h];
        // Moving inside one hotspot never changes the mode, so a mode chosen
        // by right click stays until the pointer enters another hotspot.
        if (cursor_mode == 0) {
            hover_hotspot = h;
            if (hover_verb != 0) {
                previous_cursor_mode = 0;
                cursor_mode = hover_verb;
                pointer_changed();
            }
        } else if (h != hover_hotspot) {
            hover_hotspot = h;
            if (hover_verb != cursor_mode) {
                previous_cursor_mode = cursor_mode;
                cursor_mode = hover_verb;
                pointer_changed();
            }
        }
    }

    if (status_label_frozen) return;
    displayed_action[0] = object != 0 ? object : cursor_mode;
    displayed_action[1] = h;
    if (action_line_changed()) show_action_line(0);
}
