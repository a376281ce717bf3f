/*
 * Drives the program's periodic work from one callback made on each 10 ms tick. The callback first
 * steps sound fades; then, only while the program is active, it advances counters private to the
 * timer thread and raises TickFlag variables by storing 2 when a period completes. Other threads
 * see only the flags and atomics. They ask for a counter restart through atomic requests
 * (quarter_restart_requested, mouth_count_request, room_tick_restart), which timer_callback
 * applies at its next tick. A pool of room tick flags is handed out with a period each by
 * room_tick_flag and emptied by free_room_tick_flags.
 */
#include "engine/timer.h"

#include "engine/sound_fades.h"
#include "engine/window.h"
#include "platform/platform.h"
#include "scene/clicks.h"

TickFlag tick_flag_10ms{0};
TickFlag tick_flag_20ms{0};
TickFlag tick_flag_40ms_a{0}, tick_flag_40ms_b{0}, tick_flag_40ms_c{0}, tick_flag_40ms_d{0};
TickFlag anim_tick_player{0};
TickFlag tick_flag_60ms_a{0}, tick_flag_60ms_b{0}, tick_flag_60ms_c{0}, tick_flag_60ms_d{0}, tick_flag_60ms_e{0},
    tick_flag_60ms_f{0}, tick_flag_60ms_g{0};
TickFlag tick_flag_70ms{0};
TickFlag tick_flag_80ms_a{0}, tick_flag_80ms_b{0}, tick_flag_80ms_c{0}, tick_flag_80ms_d{0}, tick_flag_80ms_e{0},
    tick_flag_80ms_f{0}, tick_flag_80ms_g{0}, tick_flag_80ms_h{0}, tick_flag_80ms_i{0}, tick_flag_80ms_j{0};
TickFlag tick_flag_100ms_a{0}, tick_flag_100ms_b{0};
TickFlag mouth_tick[2] = {0, 0};
TickFlag mouth_tick_b{0};
TickFlag tick_flag_250ms_a{0}, tick_flag_250ms_b{0}, tick_flag_250ms_c{0};
TickFlag tick_flag_1s{0};
TickFlag refresh_tick_flag{0};

std::atomic<u8> mouth_period[2] = {15, 15};

std::atomic<u16> quarter_second_count{0};
std::atomic<u16> seconds_count{0};
std::atomic<u16> idle_seconds{0};

std::atomic<u8> cursor_anim_frame{0};
std::atomic<u32> busy_icon_on{0};
std::atomic<u8> busy_icon_frame{0};
std::atomic<u32> busy_icon_reverse{0};
std::atomic<u32> pointer_anim_hold{0};
std::atomic<u8> drawn_cursor_mode{0};

std::atomic<u32> clock_ms_start{0};

// This is platform milliseconds plus the clock_ms_start offset, held in u32, so it wraps after
// about 49.7 days.
u32 clock_ms() { return static_cast<u32>(plat::ticks_ms() + clock_ms_start.load()); }

TickFlag room_tick_flags[kRoomTickFlags];

namespace {

// The pool: a period per flag (0 free), set by the main thread; the timer
// restarts a flag's count when asked, since the count is its own.
std::atomic<u16> room_tick_period[kRoomTickFlags];
std::atomic<u8> room_tick_restart[kRoomTickFlags];
// Like the fixed counters, this is written only by the timer; the main thread resets it only
// through room_tick_restart.
u16 room_tick_count[kRoomTickFlags];
std::atomic<int> room_ticks_used{0};
// Handed out by room_tick_flag once the pool is full, and raised on every tick while it is full,
// so such callers get a 10 ms period.
TickFlag room_tick_spare{0};

// Private to the timer thread: one counter per period.
u8 count_2, count_4, count_5, count_6, count_7, count_8, count_10, count_25, count_100;
u16 count_200;
u8 mouth_count[2];
// Starts equal to mouth_period's initial 15, so the first tick sees no period change.
u8 mouth_period_seen[2] = {15, 15};
// What the main thread may read of the mouth counters: published after
// every tick. A request to set them: bit 16 marks it, the bytes the counts.
std::atomic<u8> mouth_count_published[2];
std::atomic<u32> mouth_count_request{0};
constexpr u32 kMouthRequestPending = 1u << 16;
// Asked by the main thread; the timer restarts its 25-tick count before the
// next tick, since the counter is its own.
std::atomic<u32> quarter_restart_requested{0};

// Counts one tick of a period; true on the tick that completes it.
inline bool period_done(u8& counter, u8 period) {
    // Example: with period 4 the counter goes 1, 2, 3, and the fourth call resets it to 0 and
    // returns true. A period of 0 completes on every call.
    if (++counter >= period) {
        counter = 0;
        return true;
    }
    return false;
}

// The release store makes writes made before the raise visible to a thread that reads the flag
// with acquire ordering.
void raise(TickFlag& flag) { flag.store(2, std::memory_order_release); }

}  // namespace

// Rounds ms down to 10 ms ticks and clamps to 1-65535: 250 ms gives 25 and 5 ms gives 1. The
// period is stored last because the timer skips a slot whose period is 0; by then the flag value 1
// and the restart request are in place, so the first count starts from 0.
TickFlag* room_tick_flag(u32 ms) {
    u32 ticks = ms / 10;
    if (ticks < 1) ticks = 1;
    if (ticks > 65535) ticks = 65535;
    int k = room_ticks_used.load();
    if (k >= kRoomTickFlags) return &room_tick_spare;
    room_ticks_used.store(k + 1);
    room_tick_flags[k].store(1);
    room_tick_restart[k].store(1);
    room_tick_period[k].store(static_cast<u16>(ticks));
    return &room_tick_flags[k];
}

// Zeroing the periods makes the timer skip every slot. room_tick_count is left as it is; the
// restart request of the slot's next allocation resets it.
void free_room_tick_flags() {
    for (int k = 0; k < kRoomTickFlags; ++k) {
        room_tick_period[k].store(0);
        room_tick_flags[k].store(0);
    }
    room_tick_spare.store(0);
    room_ticks_used.store(0);
}

int room_tick_flags_in_use() { return room_ticks_used.load(); }

// Also records the current mouth periods as seen, so the next tick sees no period change.
void reset_timer_counters() {
    count_2 = count_4 = count_5 = count_6 = count_7 = count_8 = count_10 = count_25 = count_100 = 0;
    count_200 = 0;
    mouth_count[0] = mouth_count[1] = 0;
    mouth_count_published[0].store(0);
    mouth_count_published[1].store(0);
    mouth_count_request.store(0);
    mouth_period_seen[0] = mouth_period[0].load();
    mouth_period_seen[1] = mouth_period[1].load();
}

// A pending request is reported ahead of the published counts, so a reader sees the requested
// values even before the timer has applied them.
void mouth_tick_counters(u8 out[2]) {
    u32 request = mouth_count_request.load();
    if (request & kMouthRequestPending) {
        out[0] = static_cast<u8>(request);
        out[1] = static_cast<u8>(request >> 8);
        return;
    }
    out[0] = mouth_count_published[0].load();
    out[1] = mouth_count_published[1].load();
}

// Packs slot0 into bits 0-7, slot1 into bits 8-15 and the pending mark into bit 16: 3 and 7 give
// 0x10703. A second request made before the next tick replaces the first.
void request_mouth_tick_counters(u8 slot0, u8 slot1) {
    mouth_count_request.store(kMouthRequestPending | slot0 | static_cast<u32>(slot1) << 8);
}

// quarter_second_count is zeroed at once, while the timer's own 25-tick counter is zeroed at its
// next tick, before that tick counts.
void restart_quarter_seconds() {
    quarter_restart_requested.store(1);
    quarter_second_count.store(0);
}

void timer_callback() {
    // Fades go on while the program is switched away (music fades stand
    // still with their paused music).
    step_fades();
    // While the program is inactive nothing below runs: no flag is raised and no counter advances.
    if (!app_active.load()) return;
    if (quarter_restart_requested.exchange(0)) count_25 = 0;
    raise(tick_flag_10ms);

    if (period_done(count_2, 2)) {
        // A pointer animation hold lasts only until the next 20 ms tick, which clears it and
        // stores 255 in drawn_cursor_mode.
        if (pointer_anim_hold.load()) {
            pointer_anim_hold.store(0);
            drawn_cursor_mode.store(255);
        }
        raise(tick_flag_20ms);
    }
    if (period_done(count_4, 4)) {
        raise(tick_flag_40ms_a);
        raise(tick_flag_40ms_b);
        raise(tick_flag_40ms_c);
        raise(tick_flag_40ms_d);
        // The icon itself is composed by the main thread; the timer only
        // moves its frame on.
        if (busy_icon_on.load()) {
            // Frames run 0-22 and wrap in either direction: going forward, 22 becomes 0; in
            // reverse, 0 becomes 22.
            u8 frame = busy_icon_frame.load();
            if (busy_icon_reverse.load())
                frame = frame == 0 ? 22 : static_cast<u8>(frame - 1);
            else
                frame = frame >= 22 ? 0 : static_cast<u8>(frame + 1);
            busy_icon_frame.store(frame);
        }
    }
    if (period_done(count_5, 5)) {
        // The cursor frame cycles 0-19 every 50 ms, but only while nothing is held and no pointer
        // animation hold is set.
        if (held_object.load() == 0 && pointer_anim_hold.load() == 0) {
            u8 frame = cursor_anim_frame.load();
            cursor_anim_frame.store(frame >= 19 ? 0 : static_cast<u8>(frame + 1));
            drawn_cursor_mode.store(255);
        }
    }
    if (period_done(count_6, 6)) {
        raise(anim_tick_player);
        raise(tick_flag_60ms_a);
        raise(tick_flag_60ms_b);
        raise(tick_flag_60ms_c);
        raise(tick_flag_60ms_d);
        raise(tick_flag_60ms_e);
        raise(tick_flag_60ms_f);
        raise(tick_flag_60ms_g);
    }
    if (period_done(count_7, 7)) raise(tick_flag_70ms);
    if (period_done(count_8, 8)) {
        raise(tick_flag_80ms_a);
        raise(tick_flag_80ms_b);
        raise(tick_flag_80ms_c);
        raise(tick_flag_80ms_d);
        raise(tick_flag_80ms_e);
        raise(tick_flag_80ms_f);
        raise(tick_flag_80ms_g);
        raise(tick_flag_80ms_h);
        raise(tick_flag_80ms_i);
        raise(tick_flag_80ms_j);
    }
    if (period_done(count_10, 10)) {
        raise(tick_flag_100ms_a);
        raise(tick_flag_100ms_b);
    }
    // exchange takes and clears the request in one step, so a request made after this point waits
    // for the next tick.
    if (u32 request = mouth_count_request.exchange(0); request & kMouthRequestPending) {
        // A loaded game's counters, counted on from here under the period
        // it restored.
        mouth_count[0] = static_cast<u8>(request);
        mouth_count[1] = static_cast<u8>(request >> 8);
        mouth_period_seen[0] = mouth_period[0].load();
        mouth_period_seen[1] = mouth_period[1].load();
    }
    for (int slot = 0; slot < 2; ++slot) {
        // A changed period restarts the count, so a shorter period never
        // waits for the counter to wrap.
        u8 period = mouth_period[slot].load();
        if (period != mouth_period_seen[slot]) {
            mouth_period_seen[slot] = period;
            mouth_count[slot] = 0;
        }
        // mouth_tick_b is raised together with mouth_tick[1].
        if (period_done(mouth_count[slot], period)) {
            raise(mouth_tick[slot]);
            if (slot == 1) raise(mouth_tick_b);
        }
        // Published each tick so that mouth_tick_counters can read counts that only the timer
        // writes.
        mouth_count_published[slot].store(mouth_count[slot]);
    }
    if (period_done(count_25, 25)) {
        quarter_second_count.fetch_add(1);
        raise(tick_flag_250ms_a);
        raise(tick_flag_250ms_b);
        raise(tick_flag_250ms_c);
    }
    if (period_done(count_100, 100)) {
        seconds_count.fetch_add(1);
        idle_seconds.fetch_add(1);
        raise(tick_flag_1s);
    }
    if (++count_200 >= 200) {
        count_200 = 0;
        raise(refresh_tick_flag);
    }
    for (int k = 0; k < kRoomTickFlags; ++k) {
        u16 period = room_tick_period[k].load();
        if (!period) continue;
        // A new allocation's restart request zeroes the count left by the slot's previous owner
        // before this tick counts.
        if (room_tick_restart[k].exchange(0)) room_tick_count[k] = 0;
        if (++room_tick_count[k] >= period) {
            room_tick_count[k] = 0;
            raise(room_tick_flags[k]);
        }
    }
    if (room_ticks_used.load() >= kRoomTickFlags) raise(room_tick_spare);
}

// Stores 1, the value a newly allocated room flag also starts with, only in the flags listed here
// and in every room flag that has a period; all other flags keep their values.
void reset_ticks_on_deactivation() {
    TickFlag* flags[] = {&tick_flag_10ms,    &tick_flag_20ms,    &tick_flag_40ms_a,  &anim_tick_player,
                         &tick_flag_60ms_a,  &tick_flag_60ms_b,  &tick_flag_60ms_d,  &tick_flag_60ms_e,
                         &tick_flag_60ms_f,  &tick_flag_60ms_g,  &tick_flag_70ms,    &tick_flag_80ms_a,
                         &tick_flag_80ms_b,  &tick_flag_80ms_c,  &tick_flag_80ms_d,  &tick_flag_80ms_e,
                         &tick_flag_80ms_f,  &tick_flag_80ms_g,  &tick_flag_80ms_h,  &tick_flag_100ms_a,
                         &tick_flag_100ms_b, &mouth_tick[0],     &mouth_tick[1],     &tick_flag_250ms_a,
                         &tick_flag_250ms_b};
    for (TickFlag* flag : flags) flag->store(1);
    for (int k = 0; k < kRoomTickFlags; ++k)
        if (room_tick_period[k].load()) room_tick_flags[k].store(1);
}
