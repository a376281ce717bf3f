/*
 * Builds the play room fixture. SetUp paints the zone map, fills the hotspot, item and handler
 * tables, installs draw_room and snap_to_floor as room hooks and starts the timer. room_frame runs
 * one pass of input, player tick, speech, hover, bar icons and draw. The run helpers repeat it
 * with pump_frame until a plat::ticks_ms deadline. Handlers append to handler_calls, so tests can
 * see which slots ran and in what state.
 */
#include "tests/scene/play_room.h"

#include "engine/timer.h"
#include "engine/view.h"
#include "engine/window.h"
#include "game/startup.h"
#include "platform/platform.h"
#include "scene/bar_icons.h"
#include "scene/camera.h"
#include "scene/cursor.h"
#include "scene/hooks.h"
#include "scene/player_tick.h"
#include "scene/room_file.h"

namespace test {

std::vector<HandlerCall> handler_calls;

// Each call copies cursor_visible and room_id as they are at that moment, so a test sees the state
// the handler ran in.
void record_handler(u16 slot) { handler_calls.push_back({slot, cursor_visible != 0, room_id}); }

// The room draw's first part of the player draw: a walking player shows the
// next step whenever the player tick asked for a redraw; a standing one the
// step it arrived at; then the view follows.
int draw_room() {
    if (player_walking) {
        if (redraw_request) {
            // The step shown is path_table[path_step_index], and the index then advances, so the
            // walk moves one step per redraw request; clearing the request stops a later draw from
            // advancing again before the tick asks.
            player_step = path_table[path_step_index];
            ++path_step_index;
            redraw_request = 0;
        }
    } else if (path_step_index > 0) {
        // The index already points past the last step taken, so a standing player shows the entry
        // before it.
        player_step = path_table[path_step_index - 1];
    }
    update_camera();
    return 0;
}

namespace {

template <u16 Slot>
void recording_handler() {
    record_handler(Slot);
}

// A click on the wall lands on the floor straight below.
void snap_to_floor(i16* x, i16* y) {
    if (*x < 0) *x = 0;
    if (*x > 1023) *x = 1023;
    // Clamps into the floor rectangle filled in SetUp; e.g. a click at (150, 200) on the statue
    // becomes (150, 300).
    if (*y < 300) *y = 300;
    if (*y > 599) *y = 599;
}

}  // namespace

void PlayRoom::SetUp() {
    WalkRoom::SetUp();
    handler_calls.clear();
    room_id = 1052;
    reset_timer_counters();
    ASSERT_TRUE(plat::start_timer(timer_callback));

    make_room(1024, 600);
    fill_zone(0, 300, 1023, 599, 1);  // the floor
    set_area(1, 1);
    fill_zone(100, 150, 199, 299, 2);  // the statue, on the wall
    fill_zone(900, 300, 1023, 599, 3);  // the door
    set_area(3, 1);
    fill_zone(300, 500, 349, 549, 4);  // the spot
    set_area(4, 1);
    zone_hotspot_table[2] = kStatue;
    zone_hotspot_table[3] = kDoor;
    zone_hotspot_table[4] = kSpot;
    room_render_hook = draw_room;
    room_walk_snap_hook = snap_to_floor;

    for (int mode = 0; mode < kPointerModes; ++mode) {
        hotspot_actions[kFloor][mode] = {1, APPROACH_WALK};
        hotspot_actions[kSpot][mode] = {1, APPROACH_WALK};
    }
    hotspot_verb[kStatue] = 2;
    hotspot_label_mode[kStatue] = 1;
    hotspot_walk_points[kStatue] = {150, 320};
    hotspot_face_points[kStatue] = {150, 250};
    hotspot_facing[kStatue] = 0;
    hotspot_actions[kStatue][0] = {kTakeStatue, APPROACH_FACE};
    hotspot_actions[kStatue][1] = {kLookStatue, APPROACH_TURN};
    hotspot_actions[kStatue][2] = {kTakeStatue, APPROACH_FACE};

    hotspot_verb[kDoor] = 4;
    hotspot_label_mode[kDoor] = 4;
    hotspot_quick_exit[kDoor] = 1;
    hotspot_walk_points[kDoor] = {960, 450};
    hotspot_facing[kDoor] = 2;
    hotspot_actions[kDoor][1] = {kLookDoor, APPROACH_TURN};
    hotspot_actions[kDoor][4] = {kLeave, APPROACH_PASS};

    item_hotspot_actions[kCoin][kStatue] = {1, APPROACH_WALK};
    item_hotspot_actions[kCoin][kSpot] = {1, APPROACH_FACE};
    item_hotspot_actions[kRope][kStatue] = {0, APPROACH_WALK};

    handler_table[kLookStatue] = recording_handler<kLookStatue>;
    handler_table[kTakeStatue] = recording_handler<kTakeStatue>;
    handler_table[kLeave] = recording_handler<kLeave>;
    handler_table[kLookDoor] = recording_handler<kLookDoor>;
    // The stock replies the random pick names, and the two "any reply" slots.
    handler_table[1] = recording_handler<1>;
    handler_table[2] = recording_handler<2>;
    handler_table[3] = recording_handler<3>;
    handler_table[5] = recording_handler<5>;
    handler_table[15] = recording_handler<15>;
    handler_table[17] = recording_handler<17>;
    handler_table[24] = recording_handler<24>;
    handler_table[31] = recording_handler<31>;
    handler_table[32] = recording_handler<32>;

    cursor_visible = 1;
    // The pointer is placed over the player in screen coordinates, sy adding kPlayAreaTop to the
    // room y of 450.
    stand_at(500, 450, 4);
    point_at(500, sy(450));
}

void PlayRoom::room_frame() {
    handle_play_input();
    run_player_tick(1);
    update_player_speech(1);
    update_hotspot_under_cursor();
    animate_bar_icons(0, 1, 1);
    room_render_hook();
}

void PlayRoom::run_ticks(u32 ticks) {
    // Each tick is 10 ms, so 300 ticks loop for 3000 ms of plat::ticks_ms, and 0 ticks runs no
    // frame.
    u64 end = plat::ticks_ms() + 10ull * ticks;
    while (plat::ticks_ms() < end) {
        room_frame();
        pump_frame();
    }
}

void PlayRoom::run_until_standing(u32 ticks) {
    u64 end = plat::ticks_ms() + 10ull * ticks;
    // The do-while runs at least one frame even if the player already stands, then stops after the
    // first pass that ends with the player standing or past the deadline.
    do {
        room_frame();
        pump_frame();
    } while (player_walking && plat::ticks_ms() < end);
}

void PlayRoom::point_at(u16 x, u16 y) {
    cursor_x = x;
    cursor_y = y;
}

void PlayRoom::click_at(u16 x, u16 y) {
    point_at(x, y);
    // Only sets the latch; no frame runs here.
    left_click_latch = 1;
}

std::vector<u16> PlayRoom::called_slots() const {
    std::vector<u16> out;
    for (const HandlerCall& call : handler_calls) out.push_back(call.slot);
    return out;
}

}  // namespace test
