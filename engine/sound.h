// Sound start-up and the sound channels.
#pragma once

#include "platform/types.h"

void start_sound();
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
