/*
 * Millisecond-bounded waits built on run_ms_wait. On each pass it tests the time, quitting or
 * leaving, skip, and then a done test, before running one pass and pumping a frame. The state,
 * effect and sound waits pass room_wait_frame as that pass. Their test's argument is kept in a
 * file-level variable, saved and restored around the call, so a wait begun inside a pass keeps the
 * outer one's.
 */
#include "chapters/common/waits.h"

#include "engine/game_state.h"
#include "engine/room_ids.h"
#include "engine/sound.h"
#include "engine/timer.h"
#include "engine/trace.h"
#include "engine/window.h"
#include "scene/hooks.h"
#include "scene/player_tick.h"

namespace {

bool left_or_quit() { return quit_requested.load() != 0 || room_id == kRoomQuit; }

}  // namespace

WaitEnd run_ms_wait(u32 ms, bool (*done)(), bool ends_on_skip, void (*pass)(), u32* left) {
    const u32 start = clock_ms();
    WaitEnd end;
    u32 spent;
    for (;;) {
        spent = static_cast<u32>(clock_ms() - start);
        // Time is tested first, so a bound of 0 returns WAIT_TIMED_OUT before any other check.
        if (spent >= ms) {
            end = WAIT_TIMED_OUT;
            break;
        }
        if (left_or_quit()) {
            end = WAIT_LEFT;
            break;
        }
        if (ends_on_skip && skip_flag) {
            end = WAIT_SKIPPED;
            break;
        }
        if (done && done()) {
            end = WAIT_DONE;
            break;
        }
        if (pass) pass();
        pump_frame();
    }
    // left gets the unspent time: a 500 ms wait that ends after 120 ms leaves 380, and a timeout
    // leaves 0.
    if (left) *left = end == WAIT_TIMED_OUT ? 0 : ms - spent;
    return end;
}

void room_wait_frame() {
    room_ambience_tick();
    run_player_tick(0);
    update_player_speech(0);
    room_wait_extra();
    room_render_hook();
}

void wait_ms_pumping_frames(u32 ms) {
    // A skip already set returns without a pass; otherwise run_ms_wait ends on a skip too.
    if (skip_flag) return;
    run_ms_wait(ms, nullptr, true, nullptr);
}

u32 wait_ms_or_skip(u32 ms) {
    u32 left = 0;
    run_ms_wait(ms, nullptr, true, nullptr, &left);
    return left;
}

namespace {

bool (*state_test)();

bool state_reached() { return state_test(); }

}  // namespace

WaitEnd wait_until_state(bool (*test)(), u32 bound_ms, void (*force)(), bool ends_on_skip) {
    if (!test) return WAIT_DONE;
    bool (*outer)() = state_test;  // a forcing step may wait on a machine too
    state_test = test;
    WaitEnd end = run_ms_wait(bound_ms, state_reached, ends_on_skip, room_wait_frame);
    state_test = outer;
    if (end == WAIT_TIMED_OUT) {
        if (force) force();
        trace_line("wait timeout %u", static_cast<unsigned>(bound_ms));
    }
    return end;
}

// The remaining play time of an effect voice. It is 0 when the voice is out of range, empty or not
// playing, and -1 for a loop count of 0. Otherwise it is length times loops minus position,
// clamped to 0..0x7FFFFFFF. Example: 800 ms, 2 loops and position 300 give 1300.
i32 effect_time_left_ms(u8 voice) {
    if (voice >= EFFECT_VOICES) return 0;
    SoundLock lock(sound_mutex);
    media::Sample* sample = effect_samples[voice];
    if (!sample || media::sample_status(sample) != media::kStatusPlaying) return 0;
    i64 loops = media::sample_loop_count(sample);
    if (loops == 0) return -1;
    i64 left = static_cast<i64>(media::sample_length_ms(sample)) * loops - media::sample_ms_position(sample);
    if (left < 0) return 0;
    return left > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<i32>(left);
}

namespace {

u8 waited_voice;

bool effect_finished() { return effect_time_left_ms(waited_voice) <= 0; }

}  // namespace

WaitEnd wait_for_effect(u8 voice) {
    i32 left = effect_time_left_ms(voice);
    if (left <= 0) return WAIT_DONE;
    // One second beyond the expected end, so a slightly late finish still ends as WAIT_DONE rather
    // than timing out.
    const u32 bound = static_cast<u32>(left) + 1000;
    const u8 outer = waited_voice;
    waited_voice = voice;
    WaitEnd end = run_ms_wait(bound, effect_finished, false, room_wait_frame);
    waited_voice = outer;
    if (end == WAIT_TIMED_OUT) trace_line("wait timeout %u", static_cast<unsigned>(bound));
    return end;
}

bool room_sounds_playing() {
    for (u8 voice = 0; voice < EFFECT_VOICES; ++voice)
        if (effect_time_left_ms(voice) > 0) return true;
    SoundLock lock(sound_mutex);
    for (int slot = 0; slot < 10; ++slot) {
        media::Sample* sample = room_samples[slot];
        if (sample && media::sample_status(sample) == media::kStatusPlaying) return true;
    }
    return false;
}

namespace {
bool room_sounds_ended() { return !room_sounds_playing(); }
}  // namespace

WaitEnd wait_for_sounds(u32 bound_ms) {
    // With nothing playing it returns WAIT_DONE without running a pass.
    if (!room_sounds_playing()) return WAIT_DONE;
    WaitEnd end = run_ms_wait(bound_ms, room_sounds_ended, false, room_wait_frame);
    if (end == WAIT_TIMED_OUT) trace_line("wait timeout %u", static_cast<unsigned>(bound_ms));
    return end;
}
