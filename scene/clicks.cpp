#include "scene/clicks.h"

#include <cstring>

#include "engine/room_ids.h"
#include "engine/sound.h"
#include "engine/game_state.h"
#include "engine/timer.h"
#include "engine/trace.h"
#include "engine/window.h"
#include "platform/platform.h"
#include "scene/cursor.h"
#include "scene/head_effect.h"
#include "scene/hooks.h"
#include "scene/inventory.h"
#include "scene/player_actions.h"
#include "scene/player_tick.h"
#include "scene/room_file.h"
#include "scene/services.h"
#include "scene/speech.h"
#include "scene/status_line.h"
#include "engine/view.h"
#include "scene/walk.h"
#include "shell/chapter_start.h"

u8 hotspot_verb[kHotspots];
u8 hotspot_label_mode[kHotspots];
u8 hotspot_exit_direction[kHotspots];
u8 hotspot_quick_exit[kHotspots];
u8 hotspot_facing[kHotspots];
RoomPoint hotspot_walk_points[kHotspots];
RoomPoint hotspot_face_points[kHotspots];
HotspotAction hotspot_actions[kHotspots][kPointerModes];
HotspotAction item_hotspot_actions[kObjects][kHotspots];

u8 inventory_request;
u8 options_request;
u32 help_request;
u8 cursor_hotspot;
u8 cursor_mode;
u8 previous_cursor_mode;
std::atomic<u8> held_object{0};
u8 hover_verb;
u8 hover_hotspot;
u16 pending_action_slot;
u16 pending_approach_mode;
u8 action_armed;
u32 deferred_click;
i16 deferred_click_x, deferred_click_y;

namespace {

// The top-band buttons, by pointer x (inclusive).
bool over_inventory_button(i32 x) { return x >= 210 && x <= 309; }
bool over_help_button(i32 x) { return x >= 462 && x <= 561; }
bool over_options_button(i32 x) { return x >= 714 && x <= 813; }

bool in_play_area(i32 y) { return y >= kPlayAreaTop && y <= kPlayAreaBottom; }

// Stock-reply slots that stand for "any stock reply".
bool is_stock_reply_slot(u16 slot) { return slot == 1 || slot == 5; }

// Looks up the action of a play-area click into pending_action_slot and
// pending_approach_mode; false when the point lies outside the play area.
// stay_rule: an object used on a hotspot without a verb, whose action is a
// stock reply, is answered where the player stands.
bool look_up_action(i16 sx, i16 sy, bool stay_rule, u8* hotspot, i16* rx, i16* ry) {
    if (!in_play_area(sy)) return false;
    u8 h = hotspot_at_screen(sx, sy, rx, ry);
    *hotspot = h;
    cursor_hotspot = h;
    displayed_action[1] = h;

    u16 slot = 0, mode = 0;
    u8 object = held_object.load();
    if (object == 0) {
        displayed_action[0] = cursor_mode;
        // A mode beyond the table looks up no action.
        if (cursor_mode < kPointerModes) {
            slot = hotspot_actions[h][cursor_mode].slot;
            mode = hotspot_actions[h][cursor_mode].approach_mode;
        }
    } else {
        displayed_action[0] = object;
        HotspotAction action = object < kObjects ? item_hotspot_actions[object][h] : HotspotAction{0, 0};
        slot = action.slot;
        if (is_stock_reply_slot(slot) && hotspot_verb[h] != 0) slot = pick_random_stock_reply();
        if (stay_rule && is_stock_reply_slot(slot) && hotspot_verb[h] == 0 && h != 0)
            mode = APPROACH_STAY;
        else
            mode = action.approach_mode;
    }
    pending_action_slot = slot;
    pending_approach_mode = mode;
    return true;
}

// The path entry before index i, within the table: the step the player shows.
u16 step_before(u32 i) {
    if (i == 0) return 0;
    return static_cast<u16>(i - 1 < _TAMANIO_TABLA_CAMINO ? i - 1 : _TAMANIO_TABLA_CAMINO - 1);
}

void snap_if_unwalkable(i16* x, i16* y) {
    if (walk_area_at(*x, *y) == 0) room_walk_snap_hook(x, y);
}

// The player cannot take a click now: an action plays, the idle gesture is
// still running, or the head effect's puff is under way.
bool player_busy() {
    return action_active || gesture_running ||
           (head_effect.enable && head_effect.state == 1 && head_effect.frame < 57);
}

// A click on a quick exit in walk mode first gives the window procedure half
// a second to see the second click of a double click.
void wait_for_double_click() {
    if (cursor_mode != 4 || player_walking) return;
    u8 h = hotspot_at_screen(static_cast<i16>(cursor_x), static_cast<i16>(cursor_y), nullptr, nullptr);
    if (!hotspot_quick_exit[h]) return;
    quarter_second_count.store(0);
    while (quarter_second_count.load() < 2 && !quit_requested.load()) pump_frame();
}

// Empties the status line when it shows one of the buttons' labels.
void clear_button_label() {
    if (std::strcmp(status_text, "INVENTAR") == 0 || std::strcmp(status_text, "OPTIONEN") == 0 ||
        std::strcmp(status_text, "SPIELHILFE") == 0)
        set_status_text(empty_text);
}

// A left click (or Enter) in the top band: the buttons' requests.
void click_top_band() {
    i32 x = cursor_x;
    if (over_inventory_button(x) && !is_room_316()) {
        inventory_request = 1;
        set_status_text(empty_text);
    } else if (over_help_button(x) && !is_room_316()) {
        help_request = 1;
        set_status_text(empty_text);
    } else if (over_options_button(x)) {
        options_request = 1;
        set_status_text(empty_text);
    }
}

// The mode a right click gives, by the label mode of the hotspot.
u8 toggled_mode(u8 label_mode, u8 mode) {
    switch (label_mode) {
        case 1: return mode == 1 ? 2 : 1;  // look / take
        case 2: return mode == 1 ? 3 : 1;  // look / talk
        case 3: return mode == 2 ? 3 : 2;  // take / talk
        case 4: return mode == 1 ? 4 : 1;  // look / exit
        case 5: return mode == 2 ? 4 : 2;  // take / exit
        default: return mode;
    }
}

void right_click() {
    right_click_latch = 0;
    idle_seconds.store(0);
    if (held_object.load() != 0) {
        drop_held_object(1);
        return;
    }
    previous_cursor_mode = cursor_mode;
    u8 label_mode = cursor_hotspot < kHotspots ? hotspot_label_mode[cursor_hotspot] : 0;
    u8 mode = toggled_mode(label_mode, cursor_mode);
    if (mode == cursor_mode) return;
    cursor_mode = mode;
    pointer_anim_hold.store(1);
    start_ui_sample(1);
}

// Escape, Tab and F1: the requests the room loop acts on.
void key_requests() {
    bool taken = false;
    if (menu_request) {
        taken = true;
        if (!cursor_visible) {
            if (!speech_active) menu_request = 0;
        } else {
            menu_request = 0;
            options_request = 1;
        }
    }
    if (tab_latch) {
        taken = true;
        tab_latch = 0;
        if (!is_room_316() && cursor_visible) inventory_request = 1;
    }
    if (f1_latch) {
        taken = true;
        f1_latch = 0;
        if (!is_room_316() && cursor_visible) help_request = 1;
    }
    if (taken) clear_button_label();
}

// The input step; close_up: a click runs its handler at once, and there is
// no gesture, busy test or deferred click.
void handle_input(bool close_up) {
    if (!speech_active) {
        bool click = left_click_latch || enter_latch;
        left_click_latch = enter_latch = 0;
        if (click) {
            idle_seconds.store(0);
            if (in_play_area(cursor_y)) {
                if (close_up) {
                    wait_for_double_click();
                    resolve_click_immediate(static_cast<i16>(cursor_x), static_cast<i16>(cursor_y));
                } else {
                    // The idle gesture gives way: it runs back to the neutral frame.
                    if (gesture_kind != 0) {
                        gesture_running = gesture_frame != 6;
                        gesture_step = gesture_frame < 6 ? 1 : -1;
                        gesture_target = 6;
                        gesture_kind = 0;
                    }
                    if (player_busy()) {
                        deferred_click = 1;
                        deferred_click_x = static_cast<i16>(cursor_x);
                        deferred_click_y = static_cast<i16>(cursor_y);
                        if (action_active) cancel_player_action();
                    } else {
                        deferred_click = 0;
                        wait_for_double_click();
                        resolve_click(static_cast<i16>(cursor_x), static_cast<i16>(cursor_y));
                    }
                }
            } else if (cursor_y < kPlayAreaTop) {
                click_top_band();
            }
        }
        if (!close_up && deferred_click && !player_busy()) {
            deferred_click = 0;
            resolve_click(deferred_click_x, deferred_click_y);
        }
        if (right_click_latch) right_click();
    }
    key_requests();
}

}  // namespace

u8 hotspot_at_screen(i16 sx, i16 sy, i16* rx, i16* ry) {
    i32 x = static_cast<i32>(scroll_x) + sx;
    i32 y = static_cast<i32>(scroll_y) + sy - kPlayAreaTop;
    if (rx) *rx = static_cast<i16>(x);
    if (ry) *ry = static_cast<i16>(y);
    // Outside the room there is no hotspot, whatever zone value 0 names.
    if (x < 0 || y < 0 || x >= room_width || y >= room_height) return 0;
    u8 h = zone_hotspot_table[zone_value_at(x, y)];
    return h < kHotspots ? h : 0;
}

bool hotspot_screen_point(u8 h, i16* sx, i16* sy) {
    i32 left = plat::kScreenWidth, right = -1, top = kPlayAreaBottom + 1, bottom = -1;
    for (i32 y = kPlayAreaTop; y <= kPlayAreaBottom; ++y)
        for (i32 x = 0; x < plat::kScreenWidth; ++x)
            if (hotspot_at_screen(static_cast<i16>(x), static_cast<i16>(y), nullptr, nullptr) == h) {
                if (x < left) left = x;
                if (x > right) right = x;
                if (y < top) top = y;
                bottom = y;
            }
    if (right < 0) return false;
    // Twice the centre, so that a half-pixel centre is compared exactly.
    i64 cx2 = left + right, cy2 = top + bottom;
    i64 best = -1;
    for (i32 y = top; y <= bottom; ++y)
        for (i32 x = left; x <= right; ++x) {
            if (hotspot_at_screen(static_cast<i16>(x), static_cast<i16>(y), nullptr, nullptr) != h) continue;
            i64 dx = 2 * x - cx2, dy = 2 * y - cy2;
            i64 d = dx * dx + dy * dy;
            if (best < 0 || d < best) {
                best = d;
                *sx = static_cast<i16>(x);
                *sy = static_cast<i16>(y);
            }
        }
    return true;
}

void resolve_action_at(i16 sx, i16 sy) {
    u8 h;
    i16 rx, ry;
    look_up_action(sx, sy, true, &h, &rx, &ry);
}

void resolve_click(i16 sx, i16 sy) {
    u8 h;
    i16 rx, ry;
    if (!look_up_action(sx, sy, true, &h, &rx, &ry)) return;

    i16 px = rx, py = ry;
    snap_if_unwalkable(&px, &py);
    // A repeated click on the floor point the player is already walking to.
    if (player_walking && pending_action_slot == 1 && pending_approach_mode == APPROACH_WALK &&
        px == walk_goal_x && py == walk_goal_y)
        return;
    if (path_step_index == 1 || path_step_index > Total_camino) {
        player_walking = 0;
        Total_camino = path_step_index;
    }

    u16 mode = pending_approach_mode;
    bool turn = true;
    if (mode == APPROACH_STAY) {
        mode = APPROACH_TURN;
        turn = false;
    }
    action_armed = 1;
    status_label_frozen = 1;

    i16 gx, gy;
    u8 final_facing = 255, no_stop = 0;
    if (mode == APPROACH_TURN) {
        const WalkStep& shown = path_table[step_before(player_walking ? path_step_index : Total_camino)];
        gx = shown.x;
        gy = shown.y;
        snap_if_unwalkable(&gx, &gy);
        if (turn) final_facing = direction_to(gx, gy, hotspot_face_points[h].x, hotspot_face_points[h].y);
        pending_approach_mode = APPROACH_FACE;
    } else {
        if (h != 0) {
            gx = hotspot_walk_points[h].x;
            gy = hotspot_walk_points[h].y;
            snap_if_unwalkable(&gx, &gy);
        } else {
            gx = px;
            gy = py;
        }
        if (mode == APPROACH_FACE) {
            final_facing = hotspot_facing[h];
        } else if (mode == APPROACH_PASS) {
            no_stop = 255;
        }
        // Any other mode walks as mode 2 does: there, stopping, no facing.
    }
    walk_goal_x = gx;
    walk_goal_y = gy;

    // The walk starts from the step the player shows.
    Total_camino = step_before(player_walking ? path_step_index : Total_camino);
    const WalkStep& from = path_table[Total_camino];
    walk_origin_x = from.x;
    walk_origin_y = from.y;
    walk_target.facing = from.facing;
    room_walk_hook(walk_origin_x, walk_origin_y, walk_goal_x, walk_goal_y, final_facing, no_stop);

    path_step_index = 1;
    player_walking = 1;
    player_redraw_flag = 0;
    blink_flag = 0;
    blinking = 0;
    show_action_line(1);
}

void resolve_click_immediate(i16 sx, i16 sy) {
    u8 h;
    i16 rx, ry;
    if (!look_up_action(sx, sy, false, &h, &rx, &ry)) return;
    action_armed = 1;
    status_label_frozen = 1;
    show_action_line(1);
    hide_cursor();
    u16 room = room_id;
    call_handler(pending_action_slot);
    idle_seconds.store(0);
    quick_exit_request = 0;
    if (!speech_active) {
        status_label_frozen = 0;
        action_armed = 0;
        if (room_id == room && !chapter_check_flag && room_id != kRoomQuit) give_pointer_back();
    }
}

void handle_play_input() { handle_input(false); }

void handle_close_up_input() { handle_input(true); }

u8 is_room_316() { return room_id / 10 == 316 ? 1 : 0; }

u32 check_room_action_tables() {
    u32 found = 0;
    for (int zone = 0; zone < 256; ++zone) {
        if (zone_hotspot_table[zone] < kHotspots) continue;
        trace_line("room tables: zone value %d names hotspot %u, beyond the tables", zone,
                   static_cast<unsigned>(zone_hotspot_table[zone]));
        zone_hotspot_table[zone] = 0;
        ++found;
    }
    for (int h = 0; h < kHotspots; ++h) {
        for (int mode = 0; mode < kPointerModes; ++mode) {
            if (hotspot_actions[h][mode].slot < kHandlerSlots) continue;
            trace_line("room tables: hotspot %d, mode %d names handler slot %u, beyond the table", h, mode,
                       static_cast<unsigned>(hotspot_actions[h][mode].slot));
            ++found;
        }
    }
    for (int object = 0; object < kObjects; ++object) {
        for (int h = 0; h < kHotspots; ++h) {
            if (item_hotspot_actions[object][h].slot < kHandlerSlots) continue;
            trace_line("room tables: object %d on hotspot %d names handler slot %u, beyond the table", object, h,
                       static_cast<unsigned>(item_hotspot_actions[object][h].slot));
            ++found;
        }
    }
    return found;
}
