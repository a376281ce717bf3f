// The sound snapshot of a saved game: every channel's entry, status,
// position, volume and fade, in a fixed 2389-byte record (least significant
// byte first), and the re-opening of those channels when the game resumes.
#pragma once

#include "platform/types.h"

constexpr u32 SOUND_SNAPSHOT_SIZE = 2389;

// Channel records as saved. Statuses are the mixer's (2 finished, 4 playing,
// 8 paused or stopped); -1 stands for a channel without a stream or sample.
struct MusicChannelRecord {
    i32 status, loops, position_ms;
    f32 volume, fade_end;
    u32 fade_remaining, fade_close;
};
struct SoundStreamRecord {
    i32 status, loops, position_ms;
    f32 volume, fade_end, pan;
    u32 fade_remaining, fade_close;
};
struct UiSampleRecord {
    i32 status, loops, position_ms;
    f32 volume;
};
struct EffectVoiceRecord {
    i32 status, loops;
    u32 position_bytes;
    f32 volume, x, y, z;
};
struct RoomSlotRecord {
    i32 status;
    u32 position_bytes;
    f32 x, y, z;
};
struct VoiceStreamRecord {
    i32 status, position_ms;
    f32 volume, pan;
};

// The restore tables: what a loaded snapshot holds until the resumed room
// re-opens the channels.
extern MusicChannelRecord restore_music[4];
extern SoundStreamRecord restore_sound_streams[4];
extern UiSampleRecord restore_ui_samples[5];
extern EffectVoiceRecord restore_effects[10];
extern RoomSlotRecord restore_room_slots[80];
extern VoiceStreamRecord restore_voices[2];
extern f32 restore_room_sample_volume;

// Writes the record at buffer + *position and advances *position by 2389.
void take_sound_snapshot(u8* buffer, u32* position);
// Stops all sound, reads the record into the globals and the restore tables
// and advances *position by 2389. Entry ids and statuses that cannot be
// right become "none".
void restore_sound_snapshot(const u8* buffer, u32* position);
// Re-opens the recorded channels at their positions and starts those that
// were paused.
void reopen_sound_from_snapshot();
