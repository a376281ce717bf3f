// Sound start-up and the sound channels.
#pragma once

#include "platform/types.h"

void start_sound();
// Opens the sound and music archives of a chapter (1-6).
void load_chapter_sound(u8 chapter);
void stop_sound();
void pause_all_sound();
void resume_all_sound();
// The pause click: interface sample 4 with general entry 8 at full volume.
void play_pause_sample();
void close_voice_stream(u8 channel);
void pause_music_stream(u8 channel);
void pause_sound_stream(u8 channel);
void resume_music_stream(u8 channel);
void resume_sound_stream(u8 channel);

// STAND-IN until sound is built: what the speech and bar code ask of the
// channels. Statuses as the channels report them.
constexpr i32 SOUND_STATUS_DONE = 2;
constexpr i32 SOUND_STATUS_PLAYING = 4;
constexpr i32 SOUND_STATUS_STOPPED = 8;
// What voice_stream_status answers for channels 0 and 1 (done until set).
extern i32 voice_stream_status_stand_in[2];
i32 voice_stream_status(i8 channel);
void start_ui_sample(i8 sample);
void play_ui_sample(i32 entry, i32 from_s, f32 volume);
