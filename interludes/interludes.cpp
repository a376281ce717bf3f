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

u32 i01_video_shown;

namespace {

const char kStartupVideo[] = "DATAV\\DATAVI02.001";
constexpr u32 kStartupLastFrame = 264;

}  // namespace

void play_startup_video() {
    clear_back_buffer(1);
    restore_gamma();
    set_status_text(empty_text);
    video_playing = 1;
    video_split_view = 1;
    menu_request = 0;
    reset_video_cues();
    if (!open_video(&video_handles[0], kStartupVideo)) {
        // Nothing plays: the flags set for the video must not outlive it.
        video_playing = 0;
        video_split_view = 0;
        return;
    }
    split_view_source_rect = {0, 0, 1024, 768};
    split_view_target_rect = {0, 0, 1024, 768};
    video_redraw_hook = do_nothing;
    current_video_slot = 0;
    current_video_frame = 1;
    video_lines_done = 0;
    video_lipsync_on = 0;
    // A skip set by anything else ends the loop as Esc does, instead of
    // stopping every call after its first frame for ever.
    while (!menu_request && !skip_flag && !quit_requested.load() && current_video_frame < kStartupLastFrame)
        play_video_both_buffers(video_handles[0], is_video_skip_requested, 1, current_video_frame,
                                kStartupLastFrame, split_view_source_rect, split_view_target_rect);
    if (!menu_request && !skip_flag && !quit_requested.load()) fade_out(50);
    video_split_view = 0;
    menu_request = 0;
    video_playing = 0;
    close_video(&video_handles[0], kStartupVideo);
    clear_back_buffer(1);
    restore_gamma();
}

// STAND-IN until the interludes are built: the I01 sequence has no position
// records yet.
void room_i01_set_sequence_data() {}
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
