#include "interludes/interludes.h"

#include "engine/gamma.h"
#include "interludes/help_fields.h"
#include "engine/present.h"
#include "engine/video.h"
#include "engine/window.h"
#include "scene/hooks.h"
#include "scene/status_line.h"
#include "scene/video_cues.h"
#include "scene/video_speech.h"

u8 help_last_chapter = 255;
u8 help_last_hint = 255;

void reset_help_scene_memory() {
    help_last_chapter = 255;
    help_last_hint = 255;
    clear_help_fields();
}

// STAND-IN until the interludes are built.
void open_video_i11() {}
// STAND-IN until the interludes are built.
void play_video_i11() {}
// STAND-IN until the interludes are built.
void close_video_i11() {}
// STAND-IN until the help scene is built: no hint is ever new.
u8 is_new_hint_available() { return 0; }

// STAND-IN until the help scene is built: returns at once.
void run_help_scene() {}
