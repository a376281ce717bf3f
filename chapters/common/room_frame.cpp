/*
 * Holds the room's depth segments and the hooks that the current room installs, and builds every
 * wait on run_wait. Each wait fills a WaitSpec with a done test and up to five steps. Before each
 * pass, run_wait tests for leaving, a skip, the done test and the time bound; it then runs the
 * ambience tick, the steps and pump_frame. Scripted walks are planned from the last path step
 * through room_walk_hook and marked as walking. They are then waited for with room_walk_wait_hook
 * or with wait_walk, whose done test reads player_walking.
 */
#include "chapters/common/room_frame.h"

#include <cstring>

#include "chapters/common/waits.h"

#include "engine/game_state.h"
#include "engine/room_ids.h"
#include "engine/timer.h"
#include "engine/trace.h"
#include "engine/view.h"
#include "engine/window.h"
#include "scene/camera.h"
#include "scene/clicks.h"
#include "scene/hooks.h"
#include "scene/particles.h"
#include "scene/player_actions.h"
#include "scene/player_draw.h"
#include "scene/player_scale.h"
#include "scene/player_tick.h"
#include "scene/speech.h"
#include "scene/walk.h"

u16 depth_split_y_a[kDepthSegments];
u16 depth_split_y_b[kDepthSegments];
u16 depth_scale_at_a[kDepthSegments];
u16 depth_scale_at_b[kDepthSegments];
f32 depth_slopes[kDepthSegments];
f32 depth_offsets[kDepthSegments];

void (*room_ambience_tick)() = do_nothing;
void (*room_wait_extra)() = do_nothing;

// For example, 0 or -5 gives 1, and kMaxPlayerScale + 10 gives kMaxPlayerScale. The cast to u16 is
// reached only for values already in range.
u16 clamp_depth_scale(int scale) {
    if (scale < 1) return 1;
    if (scale > kMaxPlayerScale) return kMaxPlayerScale;
    return static_cast<u16>(scale);
}

WaitEnd (*room_walk_wait_hook)() = nullptr;

// Clearing room_walk_wait_hook here keeps one room's walk wait from carrying into the next room's
// scripted walks.
void reset_room_frame_state() {
    room_walk_wait_hook = nullptr;
    scroll_x = scroll_y = 0;
    drawn_scroll_x = drawn_scroll_y = 32767;
    scroll_min_x = scroll_max_x = scroll_min_y = scroll_max_y = 0;
    scroll_anchor_x = scroll_anchor_y = 0;
    scroll_factor_x = scroll_factor_y = 0.0f;
    std::memset(depth_split_y_a, 0, sizeof depth_split_y_a);
    std::memset(depth_split_y_b, 0, sizeof depth_split_y_b);
    std::memset(depth_scale_at_a, 0, sizeof depth_scale_at_a);
    std::memset(depth_scale_at_b, 0, sizeof depth_scale_at_b);
    for (int k = 0; k < kDepthSegments; ++k) depth_slopes[k] = depth_offsets[k] = 0.0f;
    current_light_zone = 255;
    footprints_enabled = 0;
    particle_group_count = 0;
}

namespace {

bool left_or_quit() { return quit_requested.load() != 0 || room_id == kRoomQuit; }

}  // namespace

// The tests run in a fixed order: leaving wins over a skip, a skip over done, and done over the
// bound. A wait that finishes on the same pass its bound runs out therefore reports WAIT_DONE.
// With at_least_once, the done test is passed over on the first pass only, so the steps run once
// even if done is already true.
WaitEnd run_wait(const WaitSpec& wait) {
    u32 start = clock_ms();
    bool first = true;
    for (;;) {
        if (left_or_quit()) return WAIT_LEFT;
        if ((wait.ends_on_skip && skip_flag) || (wait.ends_on_menu && menu_request)) return WAIT_SKIPPED;
        if (!(first && wait.at_least_once) && wait.done && wait.done()) return WAIT_DONE;
        // The unsigned difference stays right when clock_ms wraps. A start of 0xFFFFFF00 and a now
        // of 0x100 give 0x200, which is 512 ms.
        if (wait.bound_ms && static_cast<u32>(clock_ms() - start) >= wait.bound_ms) {
            trace_line("wait bound %u ms", static_cast<unsigned>(wait.bound_ms));
            return WAIT_TIMED_OUT;
        }
        first = false;
        room_ambience_tick();
        // Null slots are skipped, so a wait fills only as many of the five slots as it needs.
        for (auto step : wait.steps)
            if (step) step();
        pump_frame();
    }
}

namespace {

bool speech_done() { return !speech_active; }
bool action_done() { return !action_active; }
bool walk_done() { return !player_walking; }
void player_tick_quiet() { run_player_tick(0); }
void speech_quiet() { update_player_speech(0); }
void speech_no_mouth_quiet() { update_player_speech_no_mouth(0); }
void render() { room_render_hook(); }
void extra() { room_wait_extra(); }

}  // namespace

// The steps run in slot order: player tick, speech, the room's extra routines, then render. The
// drawn frame therefore shows this pass's state.
WaitEnd wait_while_speaking(bool ends_on_skip) {
    WaitSpec wait;
    wait.done = speech_done;
    wait.steps[0] = player_tick_quiet;
    wait.steps[1] = speech_quiet;
    wait.steps[2] = extra;
    wait.steps[3] = render;
    wait.ends_on_skip = ends_on_skip;
    return run_wait(wait);
}

WaitEnd wait_player_action() {
    WaitSpec wait;
    wait.done = action_done;
    wait.steps[0] = update_player_idle;
    wait.steps[1] = extra;
    wait.steps[2] = render;
    return run_wait(wait);
}

// There is no render step, so nothing is drawn while this wait runs; only the line advances.
WaitEnd wait_line_without_drawing() {
    WaitSpec wait;
    wait.done = speech_done;
    wait.steps[0] = speech_no_mouth_quiet;
    wait.steps[1] = extra;
    return run_wait(wait);
}

WaitEnd wait_walk() {
    WaitSpec wait;
    wait.done = walk_done;
    wait.steps[0] = player_tick_quiet;
    wait.steps[1] = extra;
    wait.steps[2] = render;
    return run_wait(wait);
}

// A WAIT_TIMED_OUT from run_ms_wait is reported as WAIT_DONE, because reaching the time is the
// normal end. Any other end is passed through unchanged.
WaitEnd wait_ms(u32 ms) {
    WaitEnd end = run_ms_wait(ms, nullptr, false, room_wait_frame);
    return end == WAIT_TIMED_OUT ? WAIT_DONE : end;
}

// With Total_camino at 4 it becomes 3, and path_table[3] is the start. At 0 it stays 0, and
// path_table[0] is used.
void begin_scripted_walk(i16 x, i16 y, u8 facing, u8 no_stop) {
    // The last step becomes the start; at 0 there is nothing before it.
    if (Total_camino > 0) --Total_camino;
    const WalkStep& from = path_table[Total_camino];
    walk_origin_x = from.x;
    walk_origin_y = from.y;
    walk_goal_x = x;
    walk_goal_y = y;
    walk_target.facing = from.facing;
    room_walk_hook(from.x, from.y, x, y, facing, no_stop);
    // The step index and the walking flag are set only after room_walk_hook has planned the path
    // from the origin.
    path_step_index = 1;
    player_walking = 1;
}

void start_scripted_walk(i16 x, i16 y, u8 facing, u8 no_stop) {
    begin_scripted_walk(x, y, facing, no_stop);
    if (room_walk_wait_hook)
        room_walk_wait_hook();
    else
        wait_walk();
}

// An out-of-range hotspot returns without walking. Otherwise the walk uses the hotspot's stored
// facing and a no_stop of 0.
void walk_to_hotspot(u8 hotspot) {
    if (hotspot >= kHotspots) return;
    start_scripted_walk(static_cast<i16>(hotspot_walk_points[hotspot].x),
                        static_cast<i16>(hotspot_walk_points[hotspot].y), hotspot_facing[hotspot], 0);
}

// The walk goes from the player's own step to that same point, so only the facing changes.
void turn_in_place(u8 facing) { start_scripted_walk(player_step.x, player_step.y, facing, 0); }
