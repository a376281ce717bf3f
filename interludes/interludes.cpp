#include "interludes/interludes.h"

u32 help_scene_running;
u8 help_skip_request;
u8 help_last_chapter = 255;
u8 help_last_hint = 255;

void reset_help_scene_memory() {
    help_last_chapter = 255;
    help_last_hint = 255;
}

// STAND-IN until the interludes are built.
void play_startup_video() {}
// STAND-IN until the interludes are built.
void open_video_i11() {}
// STAND-IN until the interludes are built.
void play_video_i11() {}
// STAND-IN until the interludes are built.
void close_video_i11() {}
// STAND-IN until the help scene is built: no hint is ever new.
u8 is_new_hint_available() { return 0; }
