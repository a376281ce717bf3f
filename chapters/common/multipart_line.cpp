#include "chapters/common/multipart_line.h"

#include "engine/timer.h"
#include "engine/window.h"
#include "scene/speech.h"

void advance_multipart_line(u8 colour) {
    if (!take_tick(mouth_tick[1])) return;
    if (!other_speech_active) return;
    // The end of a part and the start of the next clear the input latches;
    // here they are kept, since the step takes no input and the caller's
    // skip test has not looked at them yet.
    const u8 left = left_click_latch, right = right_click_latch, enter = enter_latch, escape = menu_request;
    advance_speech(1, 0, nullptr, colour);
    left_click_latch = left;
    right_click_latch = right;
    enter_latch = enter;
    menu_request = escape;
}
