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
