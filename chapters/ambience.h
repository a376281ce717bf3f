// The chapters' ambience ticks, what they count, and the core they share:
// an ambient music loop started after a random pause whenever none plays,
// and one-shot sounds on a ring around the listener.
#pragma once

#include "platform/types.h"

// The chapter ambience ticks' countdown (saved with the sound snapshot):
// 0 starts a loop now, 65535 chooses a pause, any other value is the
// 250 ms ticks still to wait.
extern u16 ambience_countdown;
// A countdown one room of the last chapter uses for its sounds (saved likewise).
extern u16 room_sound_countdown;

// The loop of a location: a fixed music entry, or a random one of `count`
// from `first` that differs from the entry last started on the previous
// music channel; played on `channel` (-1: the location has none).
struct AmbienceLoop {
    i8 channel;
    i32 first;
    i32 count;  // 1: the fixed entry `first`
};
constexpr AmbienceLoop kNoAmbienceLoop = {-1, 0, 1};

// The music part of a tick (call it on the 250 ms tick only): while a loop
// plays, its end is noticed (not while a loaded game is being restored,
// chapter_check_flag); with none, the countdown runs: at 0 the location's
// loop starts (`loop_of` gives it) at volume 0.54 and the countdown becomes
// 65535; at 65535 a pause of 30, 60, 90 or 120 s is drawn.
void ambience_loop_step(AmbienceLoop (*loop_of)());

// A ring of one-shots around the listener: the angle's range (whole
// degrees from 0), the radius (base + a draw below span), the x offset, z
// (r sin a when `ring_z`, else the fixed z) and the height (y = a draw
// below 1000 + height).
struct AmbienceRing {
    i32 angles;
    i32 base, span;
    f32 x_offset;
    bool ring_z;
    f32 z;
    i32 height;
};
// Plays effect `entry` once at volume 1.0 at a point of the ring; the angle,
// the radius and the height are drawn in that order.
void play_ambience_ring_one_shot(i32 entry, const AmbienceRing& ring);
