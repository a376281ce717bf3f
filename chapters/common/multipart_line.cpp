#include "chapters/common/multipart_line.h"

#include "engine/sound.h"
#include "engine/timer.h"
#include "engine/window.h"
#include "scene/speech.h"

namespace {
// Starting a part clears the input latches (every say does); here they are
// kept, since the step takes no input and the caller's skip test has not
// looked at them yet.
void say_next_part(u8 colour) {
    const u8 left = left_click_latch, right = right_click_latch, enter = enter_latch, escape = menu_request;
    say_phrase_other(2, 0, 0, colour, 1.0f, 0.5f);
    left_click_latch = left;
    right_click_latch = right;
    enter_latch = enter;
    menu_request = escape;
}
}  // namespace

void advance_multipart_line(u8 colour) {
    if (!take_tick(mouth_tick[1])) return;
    if (!other_speech_active) return;
    if (part_gap[1] < 3) {
        if (part_gap[1] == 2) say_next_part(colour);
        ++part_gap[1];
        return;
    }
    if (subtitle_mode < 2 && voice_stream_status(1) == SOUND_STATUS_DONE) speech_steps[1] = speech_step_limit[1];
    if (speech_steps[1] < speech_step_limit[1]) {
        ++speech_steps[1];
        return;
    }
    stop_talking(1);
    if (talk_slot1.parts_left == 0) {
        other_speech_active = 0;
        stop_talking(1);
        return;
    }
    if (subtitle_mode >= 2) {
        say_next_part(colour);
    } else if (part_gap[1] == 255) {
        part_gap[1] = 5;
        say_next_part(colour);
    } else {
        part_gap[1] = 0;
    }
}
