// The music hand-over of rooms that bring their own music: on entry the
// music playing is remembered (archive entry and ms position), faded out,
// and the room's own starts on the other music channel; on leaving the
// room's music fades out and the remembered music starts again where it
// was. The remembered pair is not saved with the game: a room's
// registration forgets it (the resumed path always), except where the
// room that remembered it named the registering room as one that keeps it
// (a hut and its yard, a view and its close-ups), so the music comes back
// when the player leaves the last of them.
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
// `volume` over fade_ms. `start_ms` is where the room's music starts (0:
// its beginning; -1: a random position within the piece, as play_music_from
// draws it).
void hand_over_music(u32 entry, i32 loops, f32 volume, u32 fade_ms, i32 start_ms = 0);
// What the music brought back keeps of the room's own: its loop count, its volume.
constexpr i32 kHandOverRoomLoops = -1;
constexpr f32 kHandOverRoomVolume = -1.0f;
// The form of rooms that watch one channel and play on a fixed one: only
// `watched` is remembered, when it plays (faded out over fade_ms and
// closed); M entry `entry` plays on `own` from start_ms (0: the beginning,
// -1: a random position), fading in from 0 to `volume`. The remembered
// music comes back with `back_loops` and `back_volume` (by default the
// room's loop count and volume).
void hand_over_music_on(u8 watched, u8 own, u32 entry, i32 loops, f32 volume, u32 fade_ms, i32 start_ms,
                        i32 back_loops = kHandOverRoomLoops, f32 back_volume = kHandOverRoomVolume);
// On leaving: the room's music fades out over fade_ms and closes; the
// remembered music plays again from its position, fading in to its volume,
// when that position is above 0. The pair is forgotten.
void hand_back_music(u32 fade_ms);
// The same with the times apart: whatever music plays on `channel` (the
// room's own or one started since) fades out over fade_out_ms and closes,
// and the remembered music fades in over fade_in_ms.
void hand_back_music(u32 fade_out_ms, u32 fade_in_ms, u8 channel);
// Forgets the pair and the room's channel.
void clear_music_handover();

// The rooms across whose registration the remembered pair is kept: ids
// first..last of each range. A room names them after its hand-over (its
// own ids among them where the way back from a kept room enters it again);
// the list goes with the pair and is forgotten with it.
struct RoomIdRange {
    u16 first, last;
};
void keep_music_handover_in(const RoomIdRange* rooms, u8 count);
// At a room's registration: the pair is kept when the room registering
// (room_id) is one the list names and no saved game is being entered
// (chapter_check_flag clear); otherwise it is forgotten.
void music_handover_at_registration();

// A room that starts its own music without a hand-over names the channel
// it plays on, so that the chapter's ambience leaves it alone.
void hold_music_channel(u8 channel);
// Whether the room's own music holds `channel`: the channel the room's
// music was handed over to (or named) and music plays on it.
bool music_channel_held_by_room(u8 channel);
