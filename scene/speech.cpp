#include "scene/speech.h"

#include <algorithm>

#include "engine/present.h"
#include "engine/timer.h"
#include "engine/window.h"
#include "scene/cursor.h"
#include "scene/player_tick.h"

u8 speech_active;
u8 other_speech_active;
u8 subtitle_mode = 1;

// STAND-IN until speech is built: the subtitle rows are cleared (a line cut
// short over a video leaves no text behind); the player's mouth returns to
// its own pace once the phrase has no parts left.
void stop_talking(u8 slot) {
    if (subtitle_mode != 0) {
        std::fill(bottom_band_buffer, bottom_band_buffer + kBandWidth * 84, u16{0});
        draw_bottom_band_rows(0, 3);
    }
    if (slot == 0 && talk_slot0.parts_left == 0) mouth_period[0].store(15);
}

// STAND-IN until speech is built: the slot's bookkeeping without text,
// voice or mouth timeline; a phrase is one part timed by eight mouth steps.
TalkSlot talk_slot0, talk_slot1;
u16 speech_steps[2];
u16 speech_step_limit[2];
u8 part_gap[2];

void say_phrase(u8 bank, u16, u8) {
    if (bank == 2) {
        if (talk_slot0.parts_left == 0) {
            speech_active = 0;
            stop_talking(0);
            return;
        }
        --talk_slot0.parts_left;
    } else {
        talk_slot0.parts_left = 0;
        speech_step_limit[0] = 8;
        part_gap[0] = 3;  // a new phrase starts inside its first part
    }
    speech_steps[0] = 0;
    speech_active = 1;
    left_click_latch = right_click_latch = enter_latch = 0;
    menu_request = 0;
    hide_cursor();
    blink_flag = 0;
}

u8 next_mouth_frame() { return 0; }

u8 mouth_timeline_other[kTimelineCodes];
u8 eye_timeline[kTimelineCodes];
u16 mouth_index_other;
