/*
 * Builds each named wait from one shared helper. A Stops choice picks the done test and the skip
 * and Esc flags, and up to three per-pass steps are copied into a WaitSpec. run_wait then runs
 * them with the room's ambience tick swapped for do_nothing. The two callbacks at the end do not
 * wait: they test the flags and run at most one speech tick.
 */
#include "chapters/common/video_waits.h"

#include "chapters/c/ambience.h"
#include "chapters/common/room_frame.h"
#include "chapters/g/ambience.h"
#include "engine/gamma.h"
#include "engine/window.h"
#include "scene/hooks.h"
#include "scene/speech.h"
#include "scene/video_speech.h"

namespace {

// How a wait may end. LINE_ONLY also forces at least one pass. LINE_SKIP_OR_ESC ends through
// run_wait's skip and menu flags while its done test stays line_over.
enum Stops : u8 { LINE_ONLY, LINE_OR_ESC, LINE_OR_SKIP, LINE_SKIP_OR_ESC };

bool line_over() { return !other_speech_active; }
bool line_or_esc() { return !other_speech_active || menu_request; }
bool line_or_skip() { return !other_speech_active || skip_flag; }

void speech() { update_video_speech(0); }
void lipsync_view() { update_video_speech_lipsync_view(0); }
void lipsync_screen_skippable() { update_video_speech_lipsync(1); }

// One wait of the family: the row's steps in its order, then the frame pump.
// The room's ambience tick, which run_wait runs first, is held back for the
// wait: a row that wants a chapter's ambience names it among its steps.
WaitEnd video_wait(Stops stops, void (*a)(), void (*b)() = nullptr, void (*c)() = nullptr) {
    WaitSpec wait;
    wait.steps[0] = a;
    wait.steps[1] = b;
    wait.steps[2] = c;
    wait.at_least_once = stops == LINE_ONLY;
    // Both flags are set only for LINE_SKIP_OR_ESC. The other kinds put Esc or skip into the done
    // test instead, through line_or_esc or line_or_skip.
    wait.ends_on_skip = wait.ends_on_menu = stops == LINE_SKIP_OR_ESC;
    wait.done = stops == LINE_OR_ESC ? line_or_esc : stops == LINE_OR_SKIP ? line_or_skip : line_over;
    // The saved tick is put back only after run_wait returns, so it stays do_nothing on every
    // pass, including an exit through skip or quit.
    void (*room_tick)() = room_ambience_tick;
    room_ambience_tick = do_nothing;
    WaitEnd end = run_wait(wait);
    room_ambience_tick = room_tick;
    return end;
}

}  // namespace

void wait_video_speech_mouth_b() { video_wait(LINE_ONLY, lipsync_screen_skippable); }

void wait_video_speech_mouth_a() { video_wait(LINE_ONLY, lipsync_view); }

void wait_video_speech_mouth_a_or_escape() { video_wait(LINE_SKIP_OR_ESC, lipsync_view); }

void wait_video_speech_mouth_a_fading() {
    video_wait(LINE_SKIP_OR_ESC, step_fade_in, run_chapter_c_ambience, lipsync_view);
}

void wait_video_speech_or_escape() { video_wait(LINE_SKIP_OR_ESC, speech); }

void wait_video_speech_ambience_or_menu() { video_wait(LINE_OR_ESC, run_chapter_c_ambience, speech); }

void wait_video_speech_ambience_or_escape() { video_wait(LINE_SKIP_OR_ESC, run_chapter_c_ambience, speech); }

void wait_speech_over_video_g() { video_wait(LINE_SKIP_OR_ESC, chapter_g_ambience_tick, lipsync_view); }

void wait_speech_over_video_with_ambience() { video_wait(LINE_SKIP_OR_ESC, chapter_c_ambience_tick, lipsync_view); }

void wait_speech_during_video_g() { video_wait(LINE_OR_ESC, chapter_g_ambience_tick, speech); }

void wait_speech_during_video() { video_wait(LINE_ONLY, speech); }

u32 check_video_skip_and_speech() {
    if (skip_flag || menu_request) return 1;
    if (other_speech_active) update_video_speech(0);
    return 0;
}

// skip_flag is read after the wait, so the result is 1 when a skip ended it. A line that ends on
// its own with no skip set gives 0.
u32 wait_speech_over_video() {
    video_wait(LINE_OR_SKIP, lipsync_view);
    return skip_flag;
}

void wait_video_line_lipsync() { video_wait(LINE_SKIP_OR_ESC, lipsync_view); }

void wait_video_line() { video_wait(LINE_OR_ESC, speech); }

u32 cue_video_speech_only() {
    if (skip_flag) return 1;
    if (other_speech_active) update_video_speech(0);
    return 0;
}
