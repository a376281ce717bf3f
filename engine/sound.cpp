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

// STAND-IN until sound is built: a voice stream reports what the stand-in
// state says (done until a test sets it); interface samples are silent.
i32 voice_stream_status_stand_in[2] = {SOUND_STATUS_DONE, SOUND_STATUS_DONE};
i32 voice_stream_status(i8 channel) {
    return channel >= 0 && channel < 2 ? voice_stream_status_stand_in[channel] : SOUND_STATUS_DONE;
}
void start_ui_sample(i8) {}
void play_ui_sample(i32, i32, f32) {}
