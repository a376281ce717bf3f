#include "engine/sound.h"

// STAND-IN until sound is built: the game runs silent.
void start_sound() {}
// STAND-IN until sound is built.
void stop_sound() {}
// STAND-IN until sound is built.
void load_chapter_sound(u8) {}
// STAND-IN until sound is built.
void pause_all_sound() {}
// STAND-IN until sound is built.
void resume_all_sound() {}
// STAND-IN until sound is built.
void play_pause_sample() {}
// STAND-IN until sound is built.
void close_voice_stream(u8) {}
// STAND-IN until sound is built.
void pause_music_stream(u8) {}
// STAND-IN until sound is built.
void pause_sound_stream(u8) {}
// STAND-IN until sound is built.
void resume_music_stream(u8) {}
// STAND-IN until sound is built.
void resume_sound_stream(u8) {}
