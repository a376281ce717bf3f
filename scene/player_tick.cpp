#include "scene/player_tick.h"

#include <algorithm>

#include "engine/game_state.h"
#include "engine/random.h"
#include "engine/room_ids.h"
#include "engine/sound.h"
#include "engine/timer.h"
#include "engine/window.h"
#include "scene/clicks.h"
#include "scene/cursor.h"
#include "scene/dialogue.h"
#include "scene/head_effect.h"
#include "scene/hooks.h"
#include "scene/inventory.h"
#include "scene/player_actions.h"
#include "scene/skip_input.h"
#include "scene/speech.h"
#include "scene/status_line.h"
#include "scene/walk.h"

u8 gesture_kind;
u8 gesture_frame = 6;
u8 gesture_target = 6;
i8 gesture_step;
u8 gesture_running;
u8 mouth_code;
u8 blink_flag;
u8 blinking;
u8 player_redraw_flag;
u8 redraw_request;
u32 quick_exit_running;

const u8 head_gesture_table[2][13] = {
    {22, 21, 20, 19, 18, 17, 0, 10, 11, 12, 13, 14, 15},
    {36, 35, 34, 33, 32, 31, 0, 24, 25, 26, 27, 28, 29},
};

namespace {

constexpr u8 kNeutralFrame = 6;
constexpr u8 kLastGestureFrame = 12;
constexpr u8 kLastHeadPose = 37;

// The head pose a blink shows and the one it returns to, by gesture kind.
constexpr u8 kBlinkClosed[5] = {0, 23, 16, 37, 30};
constexpr u8 kBlinkOpen[5] = {0, 22, 15, 36, 29};

// The head effect's one-shot puff holds the head still until its frame 56.
bool head_puff_holds() { return head_effect.state == 1 && head_effect.frame <= 56; }

// Back to the neutral head at once.
void end_gesture() {
    mouth_code = 0;
    gesture_kind = 0;
    gesture_frame = kNeutralFrame;
    gesture_running = 0;
    blink_flag = 0;
    blinking = 0;
    player_redraw_flag = 0;
}

void start_gesture(u8 kind, u8 target, i8 step) {
    gesture_kind = kind;
    gesture_target = target;
    gesture_step = step;
    gesture_running = 1;
}

// The walk has been shown to its end: the pending action runs once.
void arrive(u8 allow_dispatch) {
    Total_camino = path_step_index;
    player_walking = 0;
    if (allow_dispatch != 1 || !action_armed || pending_action_slot == 0) return;
    hide_cursor();
    u16 room = room_id;
    call_handler(pending_action_slot);
    idle_seconds.store(0);
    quick_exit_request = 0;
    // A handler that left a line running keeps the label frozen until the
    // line ends (the speech upkeep clears both flags then).
    if (speech_active) return;
    status_label_frozen = 0;
    action_armed = 0;
    if (room_id == room && !chapter_check_flag && room_id != kRoomQuit) give_pointer_back();
}

void step_gesture() {
    if (head_effect.enable && head_puff_holds()) return;
    i32 frame = gesture_frame + gesture_step;
    // A frame beyond the pose tables ends the gesture as a bad pose does.
    if (frame < 0 || frame > kLastGestureFrame) {
        end_gesture();
        return;
    }
    gesture_frame = static_cast<u8>(frame);
    bool plain = gesture_kind < 3 && mouth_code < 24;
    mouth_code = head_gesture_table[plain ? 0 : 1][frame];
    player_redraw_flag = 1;
    if (mouth_code > kLastHeadPose) {
        end_gesture();
        return;
    }
    if (gesture_frame == gesture_target) gesture_running = 0;
}

// Now and then the standing player looks to one side, to the other, or back.
void maybe_start_gesture() {
    if (!cursor_visible || blinking || scripted_gesture_on || conversation_on || head_puff_holds() ||
        deferred_click)
        return;
    int r = game_rand() % 500;
    switch (gesture_kind) {
        case 0:
            if (r <= 1)
                start_gesture(1, 0, -1);
            else if (r <= 3)
                start_gesture(2, kLastGestureFrame, 1);
            break;
        case 1:
            if (r <= 1)
                start_gesture(2, kLastGestureFrame, 1);
            else if (r <= 19)
                start_gesture(0, kNeutralFrame, 1);
            break;
        case 2:
            if (r <= 1)
                start_gesture(1, 0, -1);
            else if (r <= 19)
                start_gesture(0, kNeutralFrame, -1);
            break;
        default: break;
    }
}

// The blink of a player who is not speaking: closed for one tick.
void blink() {
    u8 kind = gesture_kind < 5 ? gesture_kind : 0;
    if (blinking) {
        blink_flag = 0;
        blinking = 0;
        mouth_code = kBlinkOpen[kind];
        player_redraw_flag = 1;
    } else if (!gesture_running && game_rand() % 15 == 0) {
        blink_flag = 1;
        blinking = 1;
        mouth_code = kBlinkClosed[kind];
        player_redraw_flag = 1;
    }
}

}  // namespace

// The speech upkeep of both forms; with_mouth: mouth codes, blinking, and
// a walking player holds the line.
void upkeep_player_speech(u8 allow_skip, u8 pointer_back, bool with_mouth) {
    if (action_active) return;
    if (allow_skip && speech_active && consume_input()) skip_speech_part(0);
    if (!take_tick(mouth_tick[0])) return;
    if (with_mouth && player_walking) return;
    if (!speech_active) {
        if (with_mouth) blink();
        return;
    }
    if (!advance_speech(0, with_mouth ? 1 : 0)) return;
    // The end of the line.
    idle_seconds.store(0);
    status_label_frozen = 0;
    action_armed = 0;
    std::fill(phrase_part_moods, phrase_part_moods + kPhraseParts, portrait_mood);
    if (pointer_back) {
        show_action_line(0);
        if (!cursor_visible) show_cursor();
    }
}

void run_quick_exit() {
    if (deferred_click) {
        // The click that waited while the player was busy is the one taken.
        resolve_action_at(deferred_click_x, deferred_click_y);
        deferred_click = 0;
        mouth_code = 0;
        gesture_kind = 0;
        gesture_frame = kNeutralFrame;
        gesture_running = 0;
        player_redraw_flag = 1;
        blink_flag = 0;
        blinking = 0;
    } else {
        player_walking = 0;
        Total_camino = path_step_index;
    }
    hide_cursor();
    u16 room = room_id;
    quick_exit_running = 1;
    call_handler(pending_action_slot);
    idle_seconds.store(0);
    status_label_frozen = 0;
    action_armed = 0;
    if (room_id == room) give_pointer_back();
    quick_exit_request = 0;
    quick_exit_running = 0;
}

void give_pointer_back() {
    cursor_mode = 0;
    show_cursor();
    current_action[0] = 255;
    tick_flag_100ms_a.store(2);
    update_hotspot_under_cursor();
}

void run_player_tick(u8 allow_dispatch) {
    if (action_active) return;
    if (anim_tick_player.load() != 2) return;

    if (quick_exit_request && !quick_exit_running)
        run_quick_exit();
    else if (path_step_index > Total_camino)
        arrive(allow_dispatch);

    if (gesture_running)
        step_gesture();
    else if (player_walking)
        redraw_request = 1;
    else
        maybe_start_gesture();
    // The tick is taken only now: frame loops inside the handler just called
    // still see the tick that dispatched it.
    anim_tick_player.store(1);
}

void update_player_speech(u8 update_label) { upkeep_player_speech(1, update_label, true); }

void update_player_speech_no_mouth(u8 update_label) { upkeep_player_speech(1, update_label, false); }

void step_speech_subline() {
    if (take_tick(mouth_tick[0])) ++speech_steps[0];
}
