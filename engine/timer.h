// The 10 ms timer and its tick flags. Every animation, wait and pacing loop
// consumes a tick flag instead of reading a clock. The timer runs on its own
// thread in the SDL backend, so everything it shares with the main thread is
// atomic.
#pragma once

#include <atomic>

#include "platform/types.h"

using TickFlag = std::atomic<u8>;

// Test a flag for a pending tick (2) and consume it (store 1) in one step.
inline bool take_tick(TickFlag& flag) {
    u8 expected = 2;
    return flag.compare_exchange_strong(expected, 1);
}

extern TickFlag tick_flag_10ms;
extern TickFlag tick_flag_20ms;
extern TickFlag tick_flag_40ms_a, tick_flag_40ms_b, tick_flag_40ms_c, tick_flag_40ms_d;
extern TickFlag anim_tick_player;
extern TickFlag tick_flag_60ms_a, tick_flag_60ms_b, tick_flag_60ms_c, tick_flag_60ms_d, tick_flag_60ms_e,
    tick_flag_60ms_f, tick_flag_60ms_g;
extern TickFlag tick_flag_70ms;
extern TickFlag tick_flag_80ms_a, tick_flag_80ms_b, tick_flag_80ms_c, tick_flag_80ms_d, tick_flag_80ms_e,
    tick_flag_80ms_f, tick_flag_80ms_g, tick_flag_80ms_h, tick_flag_80ms_i, tick_flag_80ms_j;
extern TickFlag tick_flag_100ms_a, tick_flag_100ms_b;
extern TickFlag mouth_tick[2];  // talk slot 0 and slot 1
extern TickFlag mouth_tick_b;   // a second consumer of slot 1's period
extern TickFlag tick_flag_250ms_a, tick_flag_250ms_b, tick_flag_250ms_c;
extern TickFlag tick_flag_1s;
extern TickFlag refresh_tick_flag;

// Ticks per mouth step of talk slots 0 and 1 (initial 15).
extern std::atomic<u8> mouth_period[2];

extern std::atomic<u16> quarter_second_count;  // +1 every 25 ticks
extern std::atomic<u16> seconds_count;         // +1 every 100 ticks
extern std::atomic<u16> idle_seconds;          // +1 every 100 ticks; reset by the room loop and idle logic

extern std::atomic<u8> cursor_anim_frame;  // 0-19
extern std::atomic<u32> busy_icon_on;
extern std::atomic<u8> busy_icon_frame;  // 0-22
extern std::atomic<u32> busy_icon_reverse;
extern std::atomic<u32> pointer_anim_hold;
extern std::atomic<u8> drawn_cursor_mode;  // 255 forces a pointer redraw

// The game's millisecond clock: the platform's milliseconds plus
// clock_ms_start, which tests set to move the clock anywhere (near its wrap,
// for one). Every wait of n ms compares clock_ms() - start >= n as u32, so a
// wait that spans the wrap lasts n ms all the same.
extern std::atomic<u32> clock_ms_start;
u32 clock_ms();

// Room animation consumers: a pool of flags, each raised to 2 every `period`
// ticks of its own (4, 6, 8, 25, 100 or any), counted from when it was
// handed out. room_tick_flag hands one out at a room's registration, and the
// next registration frees them all, so no two consumers ever share a flag.
// They are reset on deactivation like the named flags.
constexpr int kRoomTickFlags = 48;
extern TickFlag room_tick_flags[kRoomTickFlags];
// A free flag raised every ms / 10 ticks (at least 1). With the pool used up
// (a room asking for more than kRoomTickFlags) it answers a spare flag raised
// every tick, so the animation ends early instead of hanging.
TickFlag* room_tick_flag(u32 ms);
// Every pool flag free, not raised.
void free_room_tick_flags();
// Pool flags handed out since the last free.
int room_tick_flags_in_use();

// One tick: called every 10 ms by the platform's timer.
void timer_callback();

// Sets the flags that are reset on deactivation to 1, so no consumer acts on
// a stale tick when the program comes back.
void reset_ticks_on_deactivation();

// Resets the timer's private period counters (a fresh program start).
void reset_timer_counters();
// The timer's counters of the two mouth periods (ticks counted of the step
// in progress), as a saved game holds them; while a request waits, the
// requested values.
void mouth_tick_counters(u8 out[2]);
// Asks the timer to take these counters at its next tick, before it counts
// (a loaded game); they outlast a period restored at the same time.
void request_mouth_tick_counters(u8 slot0, u8 slot1);
// quarter_second_count to 0 and its 25-tick period started afresh with the
// next tick, so that a wait of n quarter seconds lasts exactly n x 25 ticks.
void restart_quarter_seconds();
