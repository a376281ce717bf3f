// The music hand-over of rooms that bring their own music: on entry the
// music playing is remembered (archive entry and ms position), faded out,
// and the room's own starts on the other music channel; on leaving the
// room's music fades out and the remembered music starts again where it
// was. The remembered pair is not saved with the game: every registration
// of a room forgets it (fresh entries and the resumed path alike), so a room
// resumed from a saved game brings back nothing.
#pragma once

#include "platform/types.h"

// The music remembered: its channel (255: none), entry (-1: none), position,
// loop count left and stored volume.
extern u8 handover_saved_channel;
extern i32 handover_saved_entry;
extern i32 handover_saved_ms;
extern i32 handover_saved_loops;
extern f32 handover_saved_volume;
// The channel the room's own music plays on (255: none started).
extern u8 handover_own_channel;

// The music channel playing now: the current one when it plays, else the
// first of 0-3 that plays; 255 when none does.
u8 playing_music_channel();

// On the room's entry: remembers the music playing and fades it out over
// fade_ms, then plays M entry `entry` on the other channel (1, or 0 when
// the music playing is on 1; 1 when none plays), fading in from 0 to
// `volume` over fade_ms.
void hand_over_music(u32 entry, i32 loops, f32 volume, u32 fade_ms);
// The form of rooms that watch one channel and play on a fixed one: only
// `watched` is remembered, when it plays (faded out over fade_ms and
// closed); M entry `entry` plays on `own` from start_ms (0: the beginning,
// -1: a random position), fading in from 0 to `volume`. The remembered
// music comes back with the room's loop count and volume.
void hand_over_music_on(u8 watched, u8 own, u32 entry, i32 loops, f32 volume, u32 fade_ms, i32 start_ms);
// On leaving: the room's music fades out over fade_ms and closes; the
// remembered music plays again from its position, fading in to its volume,
// when that position is above 0. The pair is forgotten.
void hand_back_music(u32 fade_ms);
// Forgets the pair and the room's channel.
void clear_music_handover();
