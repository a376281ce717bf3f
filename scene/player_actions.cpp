#include "scene/player_actions.h"

#include <algorithm>

#include "engine/game_state.h"
#include "engine/present.h"
#include "engine/random.h"
#include "engine/room_ids.h"
#include "engine/sound.h"
#include "engine/timer.h"
#include "engine/trace.h"
#include "engine/window.h"
#include "scene/character_sprites.h"
#include "scene/clicks.h"
#include "scene/dialogue.h"
#include "scene/head_effect.h"
#include "scene/hooks.h"
#include "scene/player_tick.h"

u8 action_active;
u8 action_byte;
u8 scripted_gesture_on;
WalkStep action_queue[kActionQueueSteps];
u16 action_queue_index;
u16 action_queue_count;
u16 action_queue_word;
WalkStep action_step;

namespace {

// Steps an action may have: the last one is copied one entry further.
constexpr u16 kMaxSteps = kActionQueueSteps - 1;
constexpr u8 kNoArgument = 255;
constexpr u8 kFacingViewer = 4;
constexpr u16 kIdleTurnSeconds = 30;
constexpr u8 kNeutralGestureFrame = 6;
constexpr u8 kLastGestureFrame = 12;

// The codes of an action being built, at most kMaxSteps of them.
struct FrameList {
    u8 codes[kMaxSteps];
    u16 count = 0;
    bool add(u32 code) {
        if (count >= kMaxSteps) return false;
        codes[count++] = static_cast<u8>(code);
        return true;
    }
    void add_range(u32 first, u32 last) {
        if (first <= last) {
            for (u32 c = first; c <= last; ++c)
                if (!add(c)) return;
        } else {
            for (u32 c = first + 1; c-- > last;)
                if (!add(c)) return;
        }
    }
};

// Kind 3: the intro 0 to k-1, the hold on k-1 (now and then three steps of
// k), the outro. The set decides k and the outro; n stands in for k with a
// set the table does not know.
struct Kind3Shape {
    u8 k;
    u8 outro_first, outro_last;
};

Kind3Shape kind3_shape(u8 n) {
    u8 set = last_sprite_set;
    u8 k = set == 1 ? 20 : (set >= 2 && set <= 5 ? 22 : n);
    if (k == 0) k = 1;  // an intro of no frames would hold on frame 255
    bool early = set == 1 || set == 2;
    return {k, static_cast<u8>(early ? 21 : 23), static_cast<u8>(early ? 35 : 37)};
}

// The argument of the running action, clamped as it was built.
u8 action_argument;
// Kind 3: index of the intro's last step in the current queue (-1: the
// intro is over or was cut).
i32 kind3_intro_last = -1;

// n as far as the kind's frame range allows: beyond it the range would run
// backwards through the u8 codes.
u8 clamp_argument(u8 kind, u8 n) {
    switch (kind) {
        case 4: case 9: return std::min<u8>(n, 10);
        case 5: case 6: case 10: case 11: return std::min<u8>(n, 11);
        default: return n;
    }
}

u8 last_frame_of_kind1() { return last_sprite_set == 1 ? 40 : 38; }

void build_kind3(FrameList& list, u8 n) {
    Kind3Shape s = kind3_shape(n);
    u16 outro = static_cast<u16>(s.outro_last - s.outro_first + 1);
    // The hold gives way first, so that the outro always follows.
    u16 intro = std::min<u16>(s.k, static_cast<u16>(kMaxSteps - outro));
    list.add_range(0, intro - 1u);
    u16 budget = static_cast<u16>(kMaxSteps - outro - list.count);
    u32 hold = last_sprite_set == 2 ? 0 : (n == kNoArgument ? static_cast<u32>(game_rand() % 10 + 1) * 10 : n);
    u16 used = 0;
    bool triple_before = false;
    for (u32 t = 0; t < hold; ++t) {
        bool triple = game_rand() % 25 == 0 && !triple_before;
        u16 steps = triple ? 3 : 1;
        if (used + steps > budget) break;
        for (u16 i = 0; i < steps; ++i) list.add(triple ? s.k : s.k - 1u);
        used = static_cast<u16>(used + steps);
        triple_before = triple;
    }
    list.add_range(s.outro_first, s.outro_last);
    kind3_intro_last = static_cast<i32>(intro) - 1;
}

// The frame codes of an action of a kind (n clamped).
void build_frames(FrameList& list, u8 kind, u8 n) {
    switch (kind) {
        case 1: list.add_range(0, last_frame_of_kind1()); break;
        case 2: list.add_range(0, 18); break;
        case 3: build_kind3(list, n); break;
        case 4: list.add_range(0, 10u - n); break;
        case 5: case 6: list.add_range(0, 11u - n); break;
        case 7: list.add_range(0, 19); break;
        case 8: list.add_range(21, 35); break;
        case 9: list.add_range(10u - n, 0); break;
        case 10: case 11: list.add_range(11u - n, 0); break;
        case 12: list.add_range(0, 16); break;
        default: break;
    }
}

// Fills the queue with the codes at the place of `from`; the first step's
// erase rectangle joins the box of `shown` (the step on screen now).
void fill_queue(const FrameList& list, const WalkStep& from, const WalkStep& shown) {
    action_queue[0] = shown;
    action_queue_word = 0;
    action_queue_count = 0;
    for (u16 i = 0; i < list.count; ++i) {
        walk_target = from;
        walk_target.frame = list.codes[i];
        append_action_step();
        action_queue_word = action_queue_count;
        ++action_queue_count;
    }
    if (action_queue_count > 0) --action_queue_count;
    action_queue[action_queue_count + 1] = action_queue[action_queue_count];
    action_queue_index = 0;
}

// The action is over at once: the player stands as when it started.
void end_action_now() {
    action_queue_count = action_queue_index;
    player_step = action_step;
    action_active = 0;
}

void play_action_tick() {
    if (quick_exit_request && !quick_exit_running && deferred_click) {
        // The deferred click is the one taken; the action ends where it is.
        end_action_now();
        run_quick_exit();
        return;
    }
    if (action_byte == 12 && action_queue_index == 9) play_click_sample();
    if (action_queue_index > action_queue_count) {
        action_active = 0;
        player_step = action_step;
        action_queue_count = action_queue_index;
        // Kinds 4-6 leave their last pose on screen.
        if (action_byte < 4 || action_byte > 6) redraw_request = 1;
        return;
    }
    // The head effect's puff holds the outro of a fidget until it has passed.
    u16 next = std::min<u16>(action_queue_index, kActionQueueSteps - 1);
    if (action_byte == 3 && head_effect.state == 1 && head_effect.frame <= 22 && action_queue[next].frame >= 21)
        return;
    redraw_request = 1;
}

bool puff_running(i8 last_frame) { return head_effect.state == 1 && head_effect.frame <= last_frame; }

void idle_tick() {
    if (!cursor_visible || player_walking || gesture_running || gesture_kind || scripted_gesture_on ||
        conversation_on || puff_running(56) || deferred_click)
        return;
    if (idle_seconds.load() >= kIdleTurnSeconds) {
        if (player_step.facing == kFacingViewer) {
            idle_seconds.store(0);
            start_player_action(2, kNoArgument);
        } else {
            // A turn on the spot toward the viewer, called as a walk is.
            if (Total_camino > 0) --Total_camino;
            room_walk_hook(player_step.x, player_step.y, player_step.x, player_step.y, kFacingViewer, 0);
            blink_flag = 0;
            blinking = 0;
            path_step_index = 1;
            player_walking = 1;
        }
        return;
    }
    int r = game_rand() % 1000;
    if (r <= 1 && !(loaded_chapter == 2 && !head_effect.enable)) {
        start_player_action(1, kNoArgument);
        head_effect.cooldown = 50;
    } else if (r <= 3) {
        start_player_action(3, kNoArgument);
    }
}

bool quitting() { return quit_requested.load() || room_id == kRoomQuit; }

void turn_head(void (*callback)()) {
    while (gesture_running && !quitting()) {
        run_player_tick(0);
        if (callback) callback();
        pump_frame();
    }
}

}  // namespace

void end_player_action_now() {
    if (!action_active) return;
    end_action_now();
    redraw_request = 1;
}

u8 start_player_action(u8 kind, u8 n) {
    if (kind < 1 || kind > 12) return 0;
    action_byte = kind;
    if (!read_sprite_set(kind)) return 0;
    blink_flag = 0;
    blinking = 0;
    action_argument = clamp_argument(kind, n);
    kind3_intro_last = -1;
    FrameList list;
    build_frames(list, kind, action_argument);
    fill_queue(list, player_step, player_step);
    action_active = 1;
    action_step = player_step;
    trace_line("action %u %u", kind, n);
    return 1;
}

void append_action_step() {
    if (action_queue_count >= kMaxSteps) return;
    // A copy: the step joined may be the entry written now.
    const WalkStep before = action_queue[action_queue_word < kActionQueueSteps ? action_queue_word : 0];
    WalkStep& step = action_queue[action_queue_count];
    step.zone = walk_target.zone;
    step.facing = walk_target.facing;
    step.frame = walk_target.frame;
    step.x = walk_target.x;
    step.y = walk_target.y;
    step.scale = walk_target.scale;
    step.shear = walk_target.shear;
    set_step_rectangles(step, before);
}

void cancel_player_action() {
    if (!action_active) return;
    u16 shown_index = action_queue_index > 0 ? static_cast<u16>(action_queue_index - 1) : 0;
    if (shown_index >= kActionQueueSteps) shown_index = kActionQueueSteps - 1;
    const WalkStep shown = action_queue[shown_index];
    const u8 f = shown.frame;
    FrameList list;
    switch (action_byte) {
        case 1: list.add_range(f, std::max(f, last_frame_of_kind1())); break;
        case 2:
            if (f >= 9) return;
            list.add_range(f, 0);
            break;
        case 3: {
            Kind3Shape s = kind3_shape(action_argument);
            if (static_cast<i32>(shown_index) <= kind3_intro_last) {
                list.add_range(f, std::max<u32>(f, s.k - 1u));
                u16 intro = list.count;
                list.add_range(s.outro_first, s.outro_last);
                kind3_intro_last = static_cast<i32>(intro) - 1;
            } else {
                list.add_range(f, std::max(f, s.outro_last));
                kind3_intro_last = -1;
            }
            break;
        }
        default: return;
    }
    fill_queue(list, action_step, shown);
    trace_line("action cut %u", f);
}

void update_player_idle() {
    if (!take_tick(tick_flag_60ms_a)) return;
    if (action_active)
        play_action_tick();
    else
        idle_tick();
}

void play_player_gesture(u8 kind, u16 hold, void (*callback)()) {
    trace_line("gesture %u %u", kind, hold);
    bool first_side = kind == 1 || kind == 3;
    gesture_target = first_side ? 0 : kLastGestureFrame;
    gesture_step = first_side ? -1 : 1;
    gesture_kind = kind;
    gesture_running = 1;
    scripted_gesture_on = 1;
    turn_head(callback);
    if (hold == 65535) {
        scripted_gesture_on = 0;
        return;
    }
    // Timed from the counter as it stands: other waits count on it too.
    const u16 start = quarter_second_count.load();
    while (static_cast<u16>(quarter_second_count.load() - start) <= hold && !quitting()) {
        update_player_speech(0);
        if (callback) callback();
        pump_frame();
    }
    blink_flag = 0;
    blinking = 0;
    gesture_step = static_cast<i8>(-gesture_step);
    gesture_target = kNeutralGestureFrame;
    gesture_kind = 0;
    gesture_running = 1;
    scripted_gesture_on = 0;
    turn_head(callback);
}
