// Volume fades of music, sound streams, voices and effect voices: one per
// channel, stepped every 10 ms by the timer (also while the program is
// switched away), each step setting the channel's volume, and optionally
// closing the channel at the end. A new fade on a channel replaces the one
// running there; closing or reopening the channel cancels its fade; music
// fades stand still while their music is paused.
#pragma once

#include "platform/types.h"

// The state of a channel's fade, as the sound snapshot saves it.
struct FadeRecord {
    i8 channel;
    f32 start_volume;
    f32 end_volume;
    u32 remaining;     // ms still to run; counts down by 10 per step
    u32 close_at_end;  // close (streams) or end (effects) the channel at the end
};

extern FadeRecord music_fades[4];
extern FadeRecord sound_stream_fades[4];
extern FadeRecord voice_fades[2];
extern FadeRecord effect_fades[10];

enum class FadeKind : u8 { Music, SoundStream, Voice, Effect };

// Fades a channel from the start volume to the end volume over ms. A fade of
// 0 ms sets no volume (and closes at once when asked); 1-9 ms set the end
// volume at once.
void fade_music_stream(i8 channel, f32 start_volume, f32 end_volume, u32 ms, u32 close_at_end);
void fade_sound_stream(i8 channel, f32 start_volume, f32 end_volume, u32 ms, u32 close_at_end);
void fade_voice_stream(i8 channel, f32 start_volume, f32 end_volume, u32 ms, u32 close_at_end);
void fade_effect(i8 voice, f32 start_volume, f32 end_volume, u32 ms, u32 close_at_end);

// One step of every running fade; the timer calls it every 10 ms.
void step_fades();

bool fade_running(FadeKind kind, int channel);
// Ends a channel's fade where it stands (its remaining time becomes 0).
void cancel_fade(FadeKind kind, int channel);
void pause_fade(FadeKind kind, int channel);
void resume_fade(FadeKind kind, int channel);
// Clears every record and fade (sound start-up).
void clear_fades();
