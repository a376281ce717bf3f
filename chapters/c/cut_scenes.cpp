/*
 * Plays chapter C's full-screen videos. Each player opens its file set with begin, then alternates
 * frame runs (run_video) with spoken lines over a held frame (line_over_frame), and always ends in
 * finish. The boolean results are chained, so the first false skips every later step and control
 * still reaches finish. Per-frame callbacks fire effects, sound streams and line tables keyed by
 * frame, and the lip-sync set-ups fill lipsync_regions for videos with talking faces. The C37 set
 * is opened, played in ranges and closed by separate calls, and c35_kept_voice is shared between
 * C35's effects and every finish.
 */
#include "chapters/c/cut_scenes.h"

#include <algorithm>

#include "chapters/c/common_block.h"
#include "chapters/common/cut_scene_runs.h"
#include "chapters/common/video_waits.h"
#include "engine/game_state.h"
#include "engine/gamma.h"
#include "engine/present.h"
#include "engine/sound.h"
#include "engine/sound_fades.h"
#include "engine/timer.h"
#include "engine/video.h"
#include "engine/window.h"
#include "scene/hooks.h"
#include "scene/speech.h"
#include "scene/status_line.h"
#include "scene/video_cues.h"
#include "scene/video_speech.h"

// Set to 1 by open_video_c37_redrawn and back to 0 by close_video_c37; a failed open puts back
// whatever value it had before.
u8 video_set_open;

namespace {

using Wait = void (*)();
// Marks that no looping effect voice is held; stop_kept_voice and the count 31 case both test
// against it.
constexpr u8 kNoVoice = 255;

// The effect voice C35 keeps between its lines 29 and 31 (an endless loop).
u8 c35_kept_voice = kNoVoice;

// Each set lists its file names followed by their count (C31, C35 and C37 have two files, C39
// three), and begin and finish open and close a set as one unit.
constexpr VideoFiles kC28 = {{"DATAV\\DATAVC28.001"}, 1};
constexpr VideoFiles kC29 = {{"DATAV\\DATAVC29.001"}, 1};
constexpr VideoFiles kC30 = {{"DATAV\\DATAVC30.001"}, 1};
constexpr VideoFiles kC31 = {{"DATAV\\DATAVC31.000", "DATAV\\DATAVC31.001"}, 2};
constexpr VideoFiles kC32 = {{"DATAV\\DATAVC32.001"}, 1};
constexpr VideoFiles kC34 = {{"DATAV\\DATAVC34.001"}, 1};
constexpr VideoFiles kC35 = {{"DATAV\\DATAVC35.000", "DATAV\\DATAVC35.001"}, 2};
constexpr VideoFiles kC36 = {{"DATAV\\DATAVC36.001"}, 1};
constexpr VideoFiles kC37 = {{"DATAV\\DATAVC37.000", "DATAV\\DATAVC37.001"}, 2};
constexpr VideoFiles kC38 = {{"DATAV\\DATAVC38.001"}, 1};
constexpr VideoFiles kC39 = {{"DATAV\\DATAVC39.000", "DATAV\\DATAVC39.001", "DATAV\\DATAVC39.002"}, 3};
constexpr VideoFiles kC40 = {{"DATAV\\DATAVC40.001"}, 1};

// The start of every player: a black screen, the gamma back (most), no
// status text, the video flags, the files, the redraw hook (called once),
// the slot and frame to play. False, with video_playing as it was, when a
// file does not open.
bool begin(const VideoFiles& f, bool restores_gamma, VideoRedrawHook hook, u16 slot, u32 first) {
    const u32 was_playing = video_playing;
    clear_back_buffer(1);
    if (restores_gamma) restore_gamma();
    set_status_text(empty_text);
    video_playing = 1;
    menu_request = 0;
    // Clears the cue state an earlier player left, so this player's frame-keyed events start
    // fresh.
    reset_video_cues();
    if (!open_video_files(f)) {
        video_playing = was_playing;
        return false;
    }
    // The hook is stored and also called once right away, so lip-sync regions such as C35's three
    // records exist before the first frame is drawn.
    video_redraw_hook = hook;
    hook();
    // Slot and first frame come from the caller: plain players start at slot 0, frame 1, while
    // C29's dialogue starts at frame 96 and the second C32 player at 437.
    current_video_slot = slot;
    current_video_frame = first;
    video_lines_done = 0;
    video_lipsync_on = 0;
    return true;
}

// Let go of the endless loop C35 may still hold (a skip, or an early end
// between its lines 29 and 31).
void stop_kept_voice() {
    // Nothing is held, so there is no voice to stop and the marker is left unchanged.
    if (c35_kept_voice == kNoVoice) return;
    stop_effect(static_cast<i8>(c35_kept_voice));
    c35_kept_voice = kNoVoice;
}

void finish(const VideoFiles& f) {
    // Called first, so a C35 that is skipped or ends between its counts 29 and 31 does not leave
    // the endless loop playing after the video closes.
    stop_kept_voice();
    menu_request = 0;
    video_playing = 0;
    video_lipsync_on = 0;
    close_video_files(f);
    clear_back_buffer(1);
}

// A skipped player leaves no fade-in running: the brightness is full at once.
void skipped_end() {
    // Acts only when the player was skipped while a fade-in was still running; a player that runs
    // to its end keeps its own brightness handling.
    if (!skip_flag || !fade_in_active) return;
    clear_back_buffer(1);
    restore_gamma();
    fade_in_active = 0;
}

// C39's talking loop: slot 2, frames 1-40.
bool c39_talking_loop() { return talking_loop(2, 1, 40); }

// A plain player: one file, one run.
void play_plain(const VideoFiles& f, bool restores_gamma, u32 last, VideoCallback callback, bool skipped_end_fades) {
    // Plain players use the do_nothing hook and slot 0 from frame 1, and play up to the given last
    // frame, e.g. 784 for C28.
    if (!begin(f, restores_gamma, do_nothing, 0, 1)) return;
    run_video(callback, last);
    if (skipped_end_fades) skipped_end();
    finish(f);
}

// --- the lines of the callbacks -------------------------------------------------------------------

constexpr VideoLineCue kC40Lines[] = {
    {0, 11, false, 0, 12, 12, 0.5f},
    {1, 11, true, 0, 13, 12, 0.5f},
};

constexpr VideoLineCue kC32Lines[] = {
    {1, 325, true, 26, 11, 12, 0.5f},
    {2, 414, true, 26, 12, 12, 0.5f},
};

constexpr VideoLineCue kC32From437Lines[] = {
    {0, 521, true, 30, 2, 12, 0.5f},
    {1, 596, true, 30, 3, 12, 0.5f},
};

constexpr VideoLineCue kC39Lines[] = {
    {0, 2, false, 18, 11, 33, 0.5f},   {2, 68, false, 18, 13, 33, 0.5f},  {3, 103, false, 18, 14, 33, 0.5f},
    {4, 186, false, 18, 15, 33, 0.5f}, {5, 224, false, 18, 16, 33, 0.5f}, {6, 279, false, 18, 23, 22, 0.5f},
    {7, 338, false, 18, 17, 12, 0.5f}, {9, 350, true, 18, 21, 12, 0.5f},
};

// Many rows share a frame (ten at 495, eleven at 2030); their first field is the count that
// start_due_line's returned row carries to c35_effects.
constexpr VideoLineCue kC35Lines[] = {
    {0, 275, false, 50, 10, 12, 0.5f},
    {1, 321, false, 50, 13, 24, 0.5f},
    {2, 495, true, 50, 14, 24, 0.5f},
    {3, 495, true, 50, 15, 12, 0.5f},
    {4, 495, true, 50, 16, 24, 0.5f},
    {5, 495, true, 50, 17, 12, 0.5f},
    {6, 495, true, 50, 18, 24, 0.5f},
    {7, 495, true, 50, 19, 12, 0.5f},
    {8, 495, true, 50, 0, 22, 0.5f},
    {9, 495, true, 50, 20, 12, 0.5f},
    {10, 495, true, 50, 21, 24, 0.5f},
    {11, 1121, false, 50, 30, 39, 0.2f},
    {12, 1141, false, 50, 31, 39, 0.2f},
    {13, 1301, false, 50, 32, 40, 0.8f},
    {14, 1351, false, 50, 33, 39, 0.2f},
    {15, 1391, false, 50, 34, 40, 0.8f},
    {16, 1501, false, 50, 35, 39, 0.2f},
    {17, 1651, false, 50, 36, 40, 0.8f},
    {19, 1882, false, 50, 50, 24, 0.5f},
    {20, 1951, false, 50, 51, 12, 0.5f},
    {21, 2030, true, 50, 52, 24, 0.5f},
    {22, 2030, true, 50, 53, 12, 0.5f},
    {23, 2030, true, 50, 54, 24, 0.5f},
    {24, 2030, true, 50, 55, 24, 0.5f},
    {25, 2030, true, 50, 56, 12, 0.5f},
    {26, 2030, true, 50, 57, 24, 0.5f},
    {27, 2030, true, 50, 58, 12, 0.5f},
    {28, 2030, true, 50, 59, 24, 0.5f},
    {29, 2030, true, 50, 60, 24, 0.5f},
    {30, 2030, true, 50, 61, 24, 0.5f},
    {31, 2030, true, 50, 62, 12, 0.5f},
    {32, 2360, true, 50, 70, 24, 0.5f},
    {33, 2360, true, 50, 71, 12, 0.5f},
    {34, 2360, true, 50, 72, 24, 0.5f},
    {35, 2360, true, 50, 73, 12, 0.5f},
    {36, 2360, true, 50, 74, 24, 0.5f},
    {37, 2360, true, 50, 75, 24, 0.5f},
    {38, 2360, true, 50, 76, 12, 0.5f},
    {39, 2534, false, 50, 77, 24, 0.5f},
    {40, 2736, false, 50, 80, 12, 0.5f},
    {41, 2768, false, 50, 81, 24, 0.5f},
};

// The effects that come right after a C35 line, by the line's count.
void c35_effects(u8 count) {
    // Keyed on counts 23, 24, 29, 31 and 37; any other count plays no effect.
    switch (count) {
        case 23: play_effect(128, 0.0f, 0.0f, 286.0f, 0.4f, 1); break;
        case 24: play_effect(215, 0.0f, 200.0f, 286.0f, 0.8f, 1); break;
        case 29:
            // Any voice still held is stopped before a new one is kept, so a second count 29
            // cannot lose the handle of a running loop.
            stop_kept_voice();
            c35_kept_voice = play_effect(216, 0.0f, 100.0f, 286.0f, 1.0f, 0);
            break;
        case 31:
            // The fade stops the voice at its end; it is no longer ours to stop.
            if (c35_kept_voice != kNoVoice) fade_effect(static_cast<i8>(c35_kept_voice), 1.0f, 0.0f, 18000, 1);
            // Cleared even when no voice was held, so a later finish never stops the voice the
            // fade now owns.
            c35_kept_voice = kNoVoice;
            break;
        case 37: play_effect(217, 0.0f, 0.0f, 286.0f, 1.0f, 1); break;
        default: break;
    }
}

bool music_stream_open(i8 channel) {
    // The handle is read under sound_mutex; C31 uses this check to fade music channel 0 only when
    // a stream is actually open there.
    SoundLock lock(sound_mutex);
    return music_stream_handles[channel].load() != nullptr;
}

}  // namespace

// --- the lip-sync set-ups -------------------------------------------------------------------------

namespace {
// Writes one lipsync_regions record; kNone gives a record with no eye area, as in C31 and C35's
// second record.
void set_region(int record, VideoRect mouth, VideoRect eye, u16 slot, u16 base) {
    lipsync_regions[record].mouth_rect = mouth;
    lipsync_regions[record].eye_rect = eye;
    lipsync_regions[record].video_slot = slot;
    lipsync_regions[record].base_frame = base;
}
constexpr VideoRect kNone = {0, 0, 0, 0};
}  // namespace

void set_lipsync_regions_c31() { set_region(0, {563, 80, 651, 154}, kNone, 0, 1); }

void set_lipsync_regions_c35() {
    // Three faces share slot 0; records 1 and 2 count their frames from base frame 67, record 0
    // from frame 1.
    set_region(0, {393, 302, 689, 577}, {415, 216, 585, 289}, 0, 1);
    set_region(1, {771, 225, 791, 244}, kNone, 0, 67);
    set_region(2, {369, 242, 387, 259}, {369, 232, 379, 240}, 0, 67);
}

void set_lipsync_regions_c37() {
    set_region(0, {120, 334, 305, 450}, {227, 245, 298, 295}, 0, 1);
    set_region(1, {120, 296, 300, 450}, {227, 245, 298, 295}, 0, 67);
    // The third face's frames are counted from 133, the second's from 67.
    set_region(2, {340, 265, 550, 545}, {460, 215, 535, 264}, 0, 133);
}

void set_lipsync_regions_c39() { set_region(0, {408, 146, 463, 185}, {409, 134, 443, 145}, 0, 1); }

// --- the callbacks ---------------------------------------------------------------------------------

u32 cue_video_c30() {
    // A return of 1 stops the run, here on a skip or a menu request; the only event is effect 54,
    // tied to frame 330.
    if (skip_flag || menu_request) return 1;
    if (fire_video_cue(330, 0, 0)) play_effect(54, 461.0f, 0.0f, 0.0f, 1.8f, 1);
    return 0;
}

u32 cue_video_c31() {
    // cue_stop_or_keep_line decides whether the run stops; if it does not, the fade started by
    // play_video_c31 is stepped once per frame.
    if (cue_stop_or_keep_line()) return 1;
    step_fade_in();
    return 0;
}

u32 cue_video_c40() {
    if (cue_stop_or_keep_line()) return 1;
    start_due_line(kC40Lines);
    return 0;
}

u32 cue_video_c32() {
    if (cue_stop_or_keep_line()) return 1;
    struct Stream {
        u32 frame, entry;
        f32 volume;
    };
    // Each stream uses its position 0-5 as its event index, so the effect at frame 330 uses index
    // 6; the loop bound of 6 and that index must change if a stream is added.
    static constexpr Stream kStreams[] = {{34, 247, 1.0f},  {56, 248, 1.0f},  {161, 252, 0.5f},
                                          {360, 249, 1.0f}, {382, 251, 0.5f}, {417, 250, 0.8f}};
    for (u16 i = 0; i < 6; ++i)
        if (fire_video_event(kStreams[i].frame, i)) play_sound_stream(2, kStreams[i].entry, 1, kStreams[i].volume);
    if (fire_video_event(330, 6)) play_effect(82, 512.0f, 0.0f, 0.0f, 0.6f, 1);
    start_due_line(kC32Lines);
    return 0;
}

u32 cue_video_c32_from_437() {
    if (cue_stop_or_keep_line()) return 1;
    // Events 0 and 1 belong to this player's own run, which starts at frame 437.
    if (fire_video_event(438, 0)) play_sound_stream(2, 245, 1, 0.6f);
    if (fire_video_event(595, 1)) play_sound_stream(2, 247, 1, 1.0f);
    start_due_line(kC32From437Lines);
    return 0;
}

u32 cue_video_c35() {
    if (cue_stop_or_keep_line()) return 1;
    // The C35 effects are played only on a frame where a line actually starts, and they are chosen
    // by that line's count.
    if (const VideoLineCue* row = start_due_line(kC35Lines)) c35_effects(row->count);
    return 0;
}

u32 cue_video_c37_redrawn() {
    // Only a menu request stops this callback; skip_flag is not tested, which c37_run relies on.
    if (menu_request) return 1;
    if (fire_video_cue(110, 0, 0)) play_effect(128, 640.0f, 10.0f, 570.0f, 1.0f, 1);
    return 0;
}

u32 cue_video_c39() {
    if (skip_flag || menu_request) return 1;
    // While another speech is active, its state is updated each frame alongside the line table.
    if (other_speech_active) update_video_speech(0);
    start_due_line(kC39Lines);
    // Steps the fade that play_video_c39 starts with start_fade_out(25) near its end.
    step_fade_out();
    return 0;
}

// --- the players -----------------------------------------------------------------------------------

void play_video_c28() { play_plain(kC28, true, 784, is_video_skip_requested, true); }
// Stops at frame 96, which is where play_video_c29_dialogue begins.
void play_video_c29() { play_plain(kC29, false, 96, is_video_skip_requested, false); }
void play_video_c30() { play_plain(kC30, true, 335, cue_video_c30, true); }
void play_video_c38() { play_plain(kC38, true, 119, is_video_skip_requested, false); }
void play_video_c40() { play_plain(kC40, false, 226, cue_video_c40, false); }

void play_video_c29_dialogue() {
    if (!begin(kC29, false, do_nothing, 0, 96)) return;
    if (line_over_frame(39, 8, 12, wait_video_speech_ambience_or_escape) &&
        line_over_frame(39, 9, 24, wait_video_speech_ambience_or_escape))
        run_video(is_video_skip_requested, 212);
    finish(kC29);
}

// An opening scene: the first picture fades in while the first lines are
// spoken over it.
void play_video_c31() {
    if (!begin(kC31, true, set_lipsync_regions_c31, 1, 1)) return;
    // The screen goes black and the fade-in starts over 50 steps; cue_video_c31 advances it, and
    // skipped_end brings full brightness back if the player is skipped.
    black_out();
    start_fade_in(50);
    bool on = line_over_frame(0, 11, 31, wait_video_speech_mouth_a_fading, 0);
    on = on && line_over_frame(0, 12, 12, wait_video_speech_ambience_or_escape) &&
         line_over_frame(0, 13, 31, wait_video_speech_mouth_a_or_escape, 0);
    // The music fade and the two play_music calls run whether or not the lines were completed, so
    // music ends in the same state after a skip.
    if (music_stream_open(0)) fade_music_stream(0, 0.6f, 0.0f, 3000, 1);
    on = on && line_over_frame(0, 14, 12, wait_video_speech_ambience_or_escape) &&
         line_over_frame(0, c03_flags[1] ? 16 : 15, 24, wait_video_speech_ambience_or_escape);
    play_music(0, 12, 0, 0.0f, 0.6f, 500);
    play_music(1, 13, 0, 0.0f, 0.0f, 500);
    if (on) {
        // The picture run starts again from frame 1 after the lines that were spoken over it.
        current_video_frame = 1;
        run_video(cue_video_c31, 166);
    }
    skipped_end();
    finish(kC31);
}

namespace {

// The two C32 players run as cut-scenes of their own; a failed open gives
// the caller's flags back.
struct CutScene {
    u8 cutscene;
    u32 skip;
};

bool begin_c32(u32 first, CutScene* saved) {
    *saved = {cutscene_running, skip_flag};
    cutscene_running = 1;
    skip_flag = 0;
    if (begin(kC32, false, do_nothing, 0, first)) return true;
    cutscene_running = saved->cutscene;
    skip_flag = saved->skip;
    return false;
}

void finish_c32() {
    cutscene_running = 0;
    skip_flag = 0;
    finish(kC32);
}

}  // namespace

void play_video_c32() {
    CutScene saved;
    if (!begin_c32(1, &saved)) return;
    set_listener_position(512.0f, 0.0f);
    play_effect(80, 512.0f, 0.0f, 0.0f, 0.8f, 1);
    show_video_frame(video_handles[0], 1);
    play_sound_stream(2, 245, 1, 0.6f);
    const Wait wait = wait_video_speech_ambience_or_escape;
    bool on = line_over_frame(26, 5, 12, wait) && run_video(cue_video_c32, 45) && line_over_frame(26, 6, 12, wait) &&
              run_video(cue_video_c32, 61);
    if (on) {
        play_effect(81, 512.0f, 0.0f, 0.0f, 0.8f, 1);
        on = line_over_frame(26, 7, 12, wait) && run_video(cue_video_c32, 184) && line_over_frame(26, 8, 12, wait);
    }
    if (on) {
        play_effect(83, 512.0f, 0.0f, 0.0f, 0.8f, 1);
        on = run_video(cue_video_c32, 218) && line_over_frame(26, 9, 12, wait);
    }
    if (on) {
        video_lines_done = 0;
        say_video_line(26, 10, 12);
        if (run_video(cue_video_c32, 434)) keep_video_line(wait, true);
    }
    finish_c32();
}

void play_video_c32_from_437() {
    CutScene saved;
    if (!begin_c32(437, &saved)) return;
    set_listener_position(512.0f, 0.0f);
    play_effect(86, 512.0f, 0.0f, 0.0f, 1.0f, 1);
    if (line_over_frame(30, 1, 12, wait_video_speech_ambience_or_escape)) {
        video_lines_done = 0;
        if (run_video(cue_video_c32_from_437, 601)) keep_video_line(wait_video_speech_ambience_or_escape, true);
    }
    finish_c32();
}

void play_video_c34() {
    if (!begin(kC34, true, do_nothing, 0, 1)) return;
    if (run_video(is_video_skip_requested, 11)) line_over_frame(0, 20, 12, wait_video_speech_or_escape);
    finish(kC34);
}

void play_video_c35() {
    // Cleared before begin, so an earlier value cannot make stop_kept_voice stop a voice this
    // player does not own.
    c35_kept_voice = kNoVoice;
    if (!begin(kC35, true, set_lipsync_regions_c35, 1, 1)) return;
    bool on = run_video(cue_video_c35, 948, {true, 11}) && run_video(cue_video_c35, 1780, {true, 0}) &&
              line_over_frame(50, 37, 12, wait_video_speech_mouth_a_or_escape, 0) &&
              line_over_frame(50, 38, 24, wait_video_speech_or_escape);
    if (on) {
        current_video_frame = 1846;
        on = run_video(cue_video_c35, 2329, {true, 31}) && run_video(cue_video_c35, 2527, {true, 38}) &&
             run_video(cue_video_c35, 2666) && line_over_frame(50, 78, 12, wait_video_speech_mouth_a_or_escape, 1) &&
             line_over_frame(50, 79, 24, wait_video_speech_mouth_a_or_escape, 2);
    }
    if (on) {
        current_video_frame = 2731;
        run_video(cue_video_c35, 2808);
    }
    skipped_end();
    finish(kC35);
}

void play_video_c36() {
    if (!begin(kC36, true, do_nothing, 0, 1)) return;
    // The bottom band is narrowed to 84 while C36 plays and set back to 168 before finish,
    // whatever the lines returned.
    bottom_band_height = 84;
    run_video(is_video_skip_requested, 13, {}, false);
    const Wait wait = wait_video_speech_ambience_or_menu;
    const bool on = c09_book_photo_stage != 0
                        ? line_over_frame(90, 69, 18, wait) && line_over_frame(80, 69, 12, wait)
                        : line_over_frame(80, 67, 12, wait) && line_over_frame(90, 67, 18, wait);
    if (on) run_video(is_video_skip_requested, 16);
    bottom_band_height = 168;
    finish(kC36);
}

void play_video_c39() {
    if (!begin(kC39, true, set_lipsync_regions_c39, 1, 1)) return;
    // Moves the picture back to slot 1 at the given frame after each talking loop or line.
    auto slot1_from = [](u32 frame) {
        current_video_slot = 1;
        current_video_frame = frame;
    };
    bool on = run_video(cue_video_c39, 66);
    if (on) {
        current_video_slot = 2;
        current_video_frame = 1;
        say_video_line(18, 12, 33);
        on = c39_talking_loop();
    }
    if (on) {
        slot1_from(67);
        on = run_video(cue_video_c39, 148) && c39_talking_loop();
    }
    if (on) {
        slot1_from(149);
        on = run_video(cue_video_c39, 212, {true, 0});
    }
    if (on) {
        slot1_from(223);
        on = run_video(cue_video_c39, 278) && c39_talking_loop();
    }
    if (on) {
        slot1_from(279);
        on = run_video(cue_video_c39, 348, {true, 0}) &&
             line_over_frame(18, 18, 33, wait_speech_over_video_with_ambience, 0) &&
             line_over_frame(18, 19, 12, wait_video_speech_ambience_or_escape) &&
             line_over_frame(18, 20, 33, wait_speech_over_video_with_ambience, 0);
    }
    if (on) {
        slot1_from(349);
        start_fade_out(25);
        on = run_video(cue_video_c39, 376, {true, 0});
    }
    if (on) {
        // The last line over the black screen, the brightness back.
        clear_back_buffer(1);
        restore_gamma();
        say_video_line(18, 22, 33);
        keep_video_line(wait_video_speech_ambience_or_escape, false);
    }
    // A skip ends here, the gamma left for the next player to set back.
    finish(kC39);
}

// --- the C37 set -------------------------------------------------------------------------------------

void open_video_c37_redrawn() {
    // Both flags are saved so that a failed open restores them.
    const u8 was_open = video_set_open;
    const u32 was_playing = video_playing;
    clear_back_buffer(1);
    restore_gamma();
    set_status_text(empty_text);
    video_set_open = 1;
    menu_request = 0;
    // The set is opened without playing; c37_run sets video_playing to 1 only for its own range.
    video_playing = 0;
    reset_video_cues();
    if (!open_video_files(kC37)) {
        video_set_open = was_open;
        video_playing = was_playing;
        return;
    }
    video_redraw_hook = set_lipsync_regions_c37;
    set_lipsync_regions_c37();
    current_video_slot = 1;
    current_video_frame = 1;
    video_lines_done = 0;
    video_lipsync_on = 0;
    // Source and target cover the full 1024 by 600 frame, which c37_run passes to
    // play_video_both_buffers.
    split_view_source_rect = {0, 0, 1024, 600};
    split_view_target_rect = {0, 0, 1024, 600};
}

namespace {

// A run of the open set's slot 1 into both buffers. Esc is cleared after
// each call; skip_flag is not tested, so a callback that stops on it ends
// the run by showing nothing new.
void c37_run(u32 first, u32 last, VideoCallback callback) {
    video_playing = 1;
    current_video_slot = 1;
    current_video_frame = first;
    video_lines_done = 0;
    video_lipsync_on = 0;
    VideoHandle video = video_handles[1];
    // The last frame is clamped to the file's frame count; a null handle leaves it unclamped.
    if (video) last = std::min(last, video->frame_count());
    do {
        const u32 before = current_video_frame;
        play_video_both_buffers(video, callback, 1, before, last, split_view_source_rect, split_view_target_rect);
        const bool by_esc = menu_request != 0;
        menu_request = 0;
        // A call that advanced no frame and was not ended by Esc breaks the loop, so a callback
        // that stops at once cannot make it spin forever.
        if (current_video_frame == before && !by_esc) break;
    } while (current_video_frame < last && !video_player_left());
    video_playing = 0;
}

}  // namespace

void play_video_c37_redrawn_79_151() { c37_run(79, 151, cue_video_c37_redrawn); }

// Plays from the caller's frame to 39 with only the skip check as its callback; a first_frame at
// or past 39 still makes one call before the loop test ends it.
void play_video_c37_redrawn_to_39(u32 first_frame) { c37_run(first_frame, 39, is_video_skip_requested); }

void close_video_c37() {
    // Closing clears the same flags as finish but leaves the back buffer and gamma untouched; it
    // is the required pair of open_video_c37_redrawn.
    menu_request = 0;
    video_playing = 0;
    video_set_open = 0;
    close_video_files(kC37);
}
