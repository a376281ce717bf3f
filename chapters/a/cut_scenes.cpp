#include "chapters/a/cut_scenes.h"

#include "chapters/a/ambience.h"
#include "chapters/a/common_block.h"
#include "chapters/common/unskippable.h"
#include "chapters/common/video_waits.h"
#include "engine/game_state.h"
#include "engine/gamma.h"
#include "engine/present.h"
#include "engine/sound.h"
#include "engine/sound_fades.h"
#include "engine/video.h"
#include "engine/window.h"
#include "scene/hooks.h"
#include "scene/inventory.h"
#include "scene/skip_input.h"
#include "scene/speech.h"
#include "scene/status_line.h"
#include "scene/video_cues.h"
#include "scene/video_speech.h"

namespace {

constexpr u8 kLineColour = 12;
constexpr u8 kBag = 3;

struct Player {
    const char* file;
    bool with_sound;
    u32 first, last;
    VideoCallback callback;
    bool skippable;
    bool restores_gamma;
};

bool stopped() { return quit_requested.load() || room_id == 255; }

// The other speaker's line over the video (room section).
void say_line(u16 phrase, u8 variant) {
    other_speaker_colour = kLineColour;
    say_phrase_other(1, phrase, variant, kLineColour, 1.0f, 0.5f);
}

// Step 1: a black screen, no status text, the video flags; the skippable
// players make Esc skip, the others keep the caller's flags aside.
void begin(const Player& p) {
    clear_back_buffer(1);
    if (p.restores_gamma) restore_gamma();
    set_status_text(empty_text);
    video_playing = 1;
    menu_request = 0;
    reset_video_cues();
    if (p.skippable) {
        skip_flag = 0;
        cutscene_running = 1;
    } else {
        begin_unskippable();
    }
}

// What step 1 set, undone (also after a failed open).
void end_flags(const Player& p) {
    menu_request = 0;
    video_playing = 0;
    if (p.skippable) {
        skip_flag = 0;
        cutscene_running = 0;
    } else {
        end_unskippable();
    }
}

// Steps 2 and 3: false when the file cannot be opened (the flags are then
// given back).
bool open(const Player& p, const char* file) {
    u32 opened = p.with_sound ? open_video_with_sound(&video_handles[0], file) : open_video(&video_handles[0], file);
    if (!opened) {
        end_flags(p);
        return false;
    }
    video_redraw_hook = do_nothing;
    current_video_slot = 0;
    current_video_frame = p.first;
    video_split_view = 0;
    video_lipsync_on = 0;
    return true;
}

// Steps 4 and 5: plays on from where Esc stopped it until the last frame.
// A file shorter than the range ends at its own last frame, and a call that
// shows nothing new ends it too: either would otherwise repeat forever.
void play_range(const Player& p, u32 first) {
    VideoHandle video = video_handles[0];
    const u32 file_last = video ? video->frame_count() : 0;
    play_video(video, p.callback, 1, first, p.last);
    while (!skip_flag && !stopped()) {
        if (menu_request) clear_escape_key();
        if (current_video_frame >= p.last || current_video_frame >= file_last) break;
        const u32 before = current_video_frame;
        play_video(video, p.callback, 1, before, p.last);
        if (current_video_frame == before) break;
    }
}

// Step 6.
void finish(const Player& p, const char* file) {
    end_flags(p);
    close_video(&video_handles[0], file);
    clear_back_buffer(1);
}

void run(const Player& p) {
    begin(p);
    if (!open(p, p.file)) return;
    play_range(p, p.first);
    finish(p, p.file);
}

// The callbacks' shared part: stop on a skip, keep the line going.
bool skipped_or_speaking() {
    if (skip_flag) return true;
    if (other_speech_active) update_video_speech(0);
    return false;
}

bool music_channel_playing(u8 channel) {
    SoundLock lock(sound_mutex);
    return media::stream_status(music_stream_handles[channel].load()) == SOUND_STATUS_PLAYING;
}

u16 tree_top_phrase;
u8 tree_top_variant;
bool a08_fading;


}  // namespace

// --- the callbacks ---------------------------------------------------------------------------------

u32 cue_video_a01() {
    if (skipped_or_speaking()) return 1;
    if (fire_video_cue(455, 0, 0)) say_line(1, 14);
    return 0;
}

u32 cue_video_a02() {
    if (skipped_or_speaking()) return 1;
    if (fire_video_cue(308, 0, 0)) say_line(1, 6);
    // No action of its own, but the frame-395 line comes after it.
    fire_video_cue(370, 0, 1);
    if (fire_video_cue(395, 0, 2)) say_line(1, a11_fall_count == 0 ? 7 : 9);
    return 0;
}

u32 cue_video_a03_a05() {
    if (skipped_or_speaking()) return 1;
    if (fire_video_cue(31, 0, 0)) say_line(20, 2);
    return 0;
}

u32 cue_video_a06_a07() {
    if (skipped_or_speaking()) return 1;
    if (fire_video_cue(180, 0, 0)) say_line(tree_top_phrase, tree_top_variant);
    return 0;
}

u32 cue_video_a08() {
    if (skipped_or_speaking()) return 1;
    if (fire_video_event(800, 0) && music_channel_playing(1)) fade_music_stream(1, 0.6f, 0.0f, 2000, 1);
    static const u32 kLineFrames[4] = {1214, 1872, 1944, 2200};
    for (u16 cue = 0; cue < 4; ++cue)
        if (fire_video_cue(kLineFrames[cue], 0, cue)) say_line(50, static_cast<u8>(cue));
    if (a08_fading) step_fade_out();
    if (fire_video_event(2260, 1)) {
        start_fade_out(50);
        a08_fading = true;
    }
    return 0;
}

u32 cue_video_a10() {
    if (skip_flag) return 1;
    chapter_a_sample_tick();
    static const u32 kFrames[5] = {620, 644, 668, 692, 716};
    static const f32 kVolumes[5] = {0.7f, 0.6f, 0.5f, 0.4f, 0.3f};
    for (u16 cue = 0; cue < 5; ++cue)
        if (fire_video_cue(kFrames[cue], 0, cue)) set_sound_stream_volume(0, kVolumes[cue], 0.5f);
    return 0;
}

// --- the players ---------------------------------------------------------------------------------

void play_video_a01() { run({"DATAV\\DATAVA01.001", false, 1, 541, cue_video_a01, true, false}); }
void play_video_a02() { run({"DATAV\\DATAVA02.001", false, 1, 469, cue_video_a02, true, false}); }
void play_video_a03() { run({"DATAV\\DATAVA03.001", false, 1, 842, cue_video_a03_a05, true, false}); }
void play_video_a04() { run({"DATAV\\DATAVA04.001", false, 1, 1089, cue_video_a03_a05, true, false}); }
void play_video_a05() { run({"DATAV\\DATAVA05.001", false, 1, 832, cue_video_a03_a05, true, false}); }

// The file by whether the bag is carried; the one opened is the one closed,
// even when the bag changes hands meanwhile.
void play_video_a06_a07(u16 phrase, u8 variant) {
    tree_top_phrase = phrase;
    tree_top_variant = variant;
    const char* file = object_slot[kBag] != 0 ? "DATAV\\DATAVA06.001" : "DATAV\\DATAVA07.001";
    const Player p = {file, false, 1, 288, cue_video_a06_a07, true, false};
    begin(p);
    if (!open(p, file)) return;
    play_range(p, p.first);
    finish(p, file);
}

void play_video_a08() {
    a08_fading = false;
    run({"DATAV\\DATAVA08.001", true, 1, 2450, cue_video_a08, false, false});
}

// A still of frame 10 while the other speaker says the room's first line,
// then frames 10-165. Esc without a cut-scene around it only pauses the
// line: the still comes back and the line goes on.
void play_video_a09() {
    const Player p = {"DATAV\\DATAVA09.001", false, 10, 165, is_video_skip_requested, true, false};
    begin(p);
    if (!open(p, p.file)) return;
    show_video_frame(video_handles[0], 10);
    say_line(1, 0);
    for (;;) {
        wait_video_line();
        if (skip_flag || !other_speech_active || stopped()) break;
        if (menu_request) {
            clear_escape_key();
            show_video_frame(video_handles[0], current_video_frame);
            resume_npc_line();
        }
    }
    if (!skip_flag && !stopped()) play_range(p, p.first);
    finish(p, p.file);
}

void play_video_a10() { run({"DATAV\\DATAVA10.001", false, 1, 719, cue_video_a10, false, true}); }
void play_video_a12() { run({"DATAV\\DATAVA12.001", false, 1, 165, is_video_skip_requested, true, false}); }
void play_video_test() { run({"DATAV\\DATAVTEST.001", true, 1, 1499, is_video_skip_requested, false, false}); }
