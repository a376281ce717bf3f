// The millisecond waits, the machine wait and the effect wait every room's
// scripts use. Every time test goes through one core: the u32 difference of
// clock_ms() since the wait's start against its length, so a wait that spans
// the clock's wrap lasts as long as any other.
//
// Trace: "wait timeout <ms>" when a bound ends wait_until_state or
// wait_for_effect.
#pragma once

#include "chapters/common/room_frame.h"
#include "platform/types.h"

// The core: passes until `ms` of the clock have passed since the call
// (WAIT_TIMED_OUT), `done` holds before a pass (WAIT_DONE; null: never),
// skip_flag is set before a pass when `ends_on_skip` (WAIT_SKIPPED), or a
// quit or room_id 255 (WAIT_LEFT). Each pass runs `pass` (null: nothing)
// and then pump_frame. `left`, when given, receives the ms not waited (0 when
// the time ran out).
WaitEnd run_ms_wait(u32 ms, bool (*done)(), bool ends_on_skip, void (*pass)(), u32* left = nullptr);

// One room frame inside a wait: the ambience tick, run_player_tick(0),
// update_player_speech(0), the room's own wait routines, its render.
void room_wait_frame();

// Frames (pump_frame only) for ms, or none at all when skip_flag is set;
// ends early when skip_flag comes.
void wait_ms_pumping_frames(u32 ms);
// Frames for ms: 0 when they passed, else the ms left when skip_flag ended
// it (or the game was left).
u32 wait_ms_or_skip(u32 ms);

// The bound a machine wait has where the room gives none.
constexpr u32 kStateWaitBoundMs = 5000;
// Room frames until `test` holds (tested before each frame, so a state
// already reached costs none). At the bound `force` sets the target state
// (null: nothing) and the wait ends with WAIT_TIMED_OUT and a trace line.
// With `ends_on_skip` a set skip_flag ends it first (WAIT_SKIPPED, nothing
// forced), as the timed waits end.
WaitEnd wait_until_state(bool (*test)(), u32 bound_ms = kStateWaitBoundMs, void (*force)() = nullptr,
                         bool ends_on_skip = false);

// Room frames while effect voice `voice` plays, at most its remaining play
// time and one second. A voice outside 0-9 (255 from play_effect), a voice
// not playing and one that loops without end count as finished at once.
WaitEnd wait_for_effect(u8 voice);
// The ms the voice still plays (its passes left times its length, less its
// position); 0 for a voice outside 0-9 or not playing; -1 for one looping
// without end.
i32 effect_time_left_ms(u8 voice);

// Room frames while a sound of the room plays: an effect voice that will
// end (one looping without end is not waited for) or one of room sample
// slots 0-9. Ends after bound_ms at most, with a trace line.
WaitEnd wait_for_sounds(u32 bound_ms);
// Whether such a sound plays now.
bool room_sounds_playing();
