#include "scene/speech.h"

u8 speech_active;
u8 other_speech_active;
u8 subtitle_mode = 1;

// STAND-IN until speech is built.
void stop_talking(u8) {}
