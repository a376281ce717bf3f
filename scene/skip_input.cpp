/*
 * Lets the player skip a line or leave a sequence through the in-game menu. consume_input and
 * clear_escape_key clear the pending input. The two menu entries share run_menu_in_sequence, which
 * opens the menu and, unless the player quit or loaded a game there, puts the view back on screen.
 */
#include "scene/skip_input.h"

#include "engine/game_state.h"
#include "engine/present.h"
#include "engine/room_ids.h"
#include "engine/sound.h"
#include "engine/timer.h"
#include "engine/view.h"
#include "engine/window.h"
#include "scene/speech.h"
#include "scene/video_speech.h"
#include "shell/menus.h"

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

u8 clear_escape_key() {
    menu_request = 0;
    return 0;
}

namespace {
// The menu run from a sequence and the view put back after it; true when
// the player quit or loaded a game there.
bool run_menu_in_sequence() {
    open_game_menu();
    if (room_id == kRoomQuit || chapter_check_flag) return true;
    blit_view();
    present_frame();
    return false;
}
}  // namespace

bool handle_escape_in_sequence() {
    menu_request = 0;
    // Read before the speaker is stopped, because it decides whether the line resumes after the
    // menu.
    bool other_talking = other_speech_active != 0;
    bool voice_on = subtitle_mode < 2;
    if (other_talking) {
        if (voice_on) pause_voice_stream(1);
        stop_talking(1);
    }
    if (run_menu_in_sequence()) return true;
    if (other_talking) resume_npc_line();
    return false;
}

u32 open_game_menu_in_sequence() {
    menu_request = 0;
    // The back buffer is cleared before the menu opens; unlike handle_escape_in_sequence, no
    // speech is paused or resumed here.
    clear_back_buffer(1);
    return run_menu_in_sequence() ? 1 : 0;
}
