/*
 * Drives cut-scene video through the engine's player. A set of files is opened into the
 * video_handles slots, and current_video_slot and current_video_frame choose the file and frame
 * that each run starts from. run_video, talking_loop, line_over_frame and say_over_video play or
 * hold frames while talk slot 1 speaks. The globals skip_flag, menu_request, other_speech_active
 * and video_lines_done steer these loops, and Esc is mostly handled by clearing menu_request and
 * carrying on. Each waiting loop stops once video_player_left turns true.
 */
#include "chapters/common/cut_scene_runs.h"

#include <algorithm>

#include "chapters/common/room_frame.h"
#include "chapters/common/video_waits.h"
#include "engine/game_state.h"
#include "engine/room_ids.h"
#include "engine/timer.h"
#include "engine/window.h"
#include "scene/speech.h"
#include "scene/video_speech.h"

namespace {

// This is the shared end test of the line waits: a set skip_flag ends them just as leaving the
// game does.
bool going_on() { return !skip_flag && !video_player_left(); }

}  // namespace

bool video_player_left() { return quit_requested.load() != 0 || room_id == kRoomQuit; }

bool open_video_files(const VideoFiles& files) {
    for (u8 i = 0; i < files.count; ++i) {
        // On a failed open, i is the failed index, so the post-decrement loop closes only slots
        // i-1 down to 0; for example, with count 3 and file 2 failing, it closes 1 and then 0.
        if (open_video(&video_handles[i], files.names[i])) continue;
        while (i-- > 0) close_video(&video_handles[i], files.names[i]);
        return false;
    }
    return true;
}

void close_video_files(const VideoFiles& files) {
    for (u8 i = files.count; i-- > 0;) close_video(&video_handles[i], files.names[i]);
}

VideoHandle current_video() {
    // A slot index at or past VIDEO_SLOTS gives null, and the play and show calls then get that
    // null handle.
    return current_video_slot < VIDEO_SLOTS ? video_handles[current_video_slot] : nullptr;
}

void hold_one_frame(VideoHandle video) {
    // The frame period in ms comes from the stream's rate num/den frames a second; for example,
    // 25/1 gives 1000*1/25 = 40. With no handle or a zero numerator the period stays 66.
    u32 period = 66;
    if (video && video->info().rate_num)
        period = static_cast<u32>(1000ull * video->info().rate_den / video->info().rate_num);
    const u32 start = clock_ms();
    do pump_frame();
    // The wait also stops early once slot 1's mouth tick reads 2 while a line is active, so the
    // next speech step is not held back by the frame period.
    while (clock_ms() - start < period && !(other_speech_active && mouth_tick[1].load() == 2) &&
           !video_player_left());
}

bool run_video(VideoCallback callback, u32 last, VideoHold hold, bool tests_skip) {
    VideoHandle video = current_video();
    if (video) {
        // Without a video, both bounds are left as given.
        last = std::min(last, video->frame_count());
        // A run set to start past the end of a short file stands at its end.
        current_video_frame = std::min(current_video_frame, video->frame_count());
    }
    // A hold with neither no_line nor a line count makes the run end as soon as the last frame is
    // reached.
    const bool holds = hold.no_line || hold.lines > 0;
    for (;;) {
        if (video_player_left() || (tests_skip && skip_flag)) return false;
        if (current_video_frame >= last) {
            // With only no_line set, hold.lines is 0, so the run just waits for the line to end.
            if (!holds || (!other_speech_active && video_lines_done >= hold.lines)) return true;
            const bool speaking = other_speech_active;
            // This is one callback pass on the last frame alone; whether a line was active before
            // and after it decides whether holding goes on.
            play_video(video, callback, 1, last, last);
            if (menu_request) menu_request = 0;
            // No line before or after the pass means nothing can change, so the run ends here
            // instead of repeating.
            if (!speaking && !other_speech_active) return !(tests_skip && skip_flag) && !video_player_left();
            hold_one_frame(video);
            continue;
        }
        const u32 before = current_video_frame;
        play_video(video, callback, 1, before, last);
        const bool by_esc = menu_request != 0;
        if (by_esc) menu_request = 0;
        // A call that returned without moving the frame and without Esc made no progress, so the
        // run ends. After Esc the loop goes on from the frame reached.
        if (current_video_frame == before && !by_esc) return !(tests_skip && skip_flag) && !video_player_left();
    }
}

void say_video_line(u16 phrase, u8 variant, u8 colour, f32 pan) {
    other_speaker_colour = colour;
    say_phrase_other(1, phrase, variant, colour, 1.0f, pan);
}

void keep_video_line(void (*wait)(), bool frame_shown) {
    for (;;) {
        wait();
        // This returns both when the line ends and when the player skipped or left; callers tell
        // the two apart with going_on.
        if (!going_on() || !other_speech_active) return;
        if (!menu_request) continue;
        menu_request = 0;
        // Esc paused the line: the held frame is drawn again, and then the line resumes at once.
        if (frame_shown) show_video_frame(current_video(), current_video_frame);
        resume_line_at_next_frame = 0;
        resume_npc_line();
    }
}

bool line_over_frame(u16 phrase, u8 variant, u8 colour, void (*wait)(), i32 speaker) {
    if (!going_on()) return false;
    VideoHandle video = current_video();
    if (speaker != kNoVideoMouth) {
        lipsync_region_index = static_cast<u16>(speaker);
        show_video_frame(video, current_video_frame);
    }
    show_video_frame(video, current_video_frame);
    say_video_line(phrase, variant, colour);
    // Lip-sync stays on only for the wait and is switched off after it, however the wait ended.
    if (speaker != kNoVideoMouth) video_lipsync_on = 1;
    keep_video_line(wait, true);
    if (speaker != kNoVideoMouth) video_lipsync_on = 0;
    return going_on();
}

bool talking_loop(u16 slot, u32 first, u32 last) {
    current_video_slot = slot;
    current_video_frame = first;
    while (other_speech_active && going_on()) {
        // An out-of-range slot passes a null handle. Each call plays first..last, and the while
        // loop starts it again from first while the line lasts.
        play_video_while_speaking(slot < VIDEO_SLOTS ? video_handles[slot] : nullptr, check_video_skip_and_speech, 1,
                                  first, last);
        if (menu_request) {
            menu_request = 0;
            // Unlike keep_video_line, Esc here only marks the line to resume at the next frame
            // rather than resuming it at once.
            resume_line_at_next_frame = 1;
        }
    }
    return going_on();
}

bool cue_stop_or_keep_line() {
    // Returns stop without ticking speech.
    if (skip_flag || menu_request) return true;
    if (other_speech_active) update_video_speech(0);
    return false;
}

const VideoLineCue* start_due_line(const VideoLineCue* rows, size_t count) {
    // A cue never starts while another line is active.
    if (other_speech_active) return nullptr;
    for (size_t i = 0; i < count; ++i) {
        const VideoLineCue& row = rows[i];
        // Rows are keyed by the exact number of lines already done.
        if (video_lines_done != row.count) continue;
        // With after set the test is strict: for row.frame 40, the line starts at frame 41, and
        // without after it starts at 40. The first matching row in table order wins.
        if (row.after ? current_video_frame <= row.frame : current_video_frame < row.frame) continue;
        say_video_line(row.phrase, row.variant, row.colour, row.pan);
        return &row;
    }
    return nullptr;
}

namespace {

// The default wait of a held-frame line: one pass.
void held_line_pass() {
    room_ambience_tick();
    update_video_speech_lipsync_view(0);
    pump_frame();
}

}  // namespace

void say_over_video(u8 bank, u16 key1, u8 key2, const HeldFrameLine& line) {
    VideoHandle video = current_video();
    if (video) {
        if (line.rect) {
            show_video_rect(video, line.frame, split_view_source_rect, split_view_target_rect);
        } else {
            show_video_frame(video, line.frame);
            show_video_frame(video, line.frame);
        }
    }
    lipsync_region_index = line.speaker;
    other_speaker_colour = line.colour;
    // video_playing is 1 for the whole wait, as video_lipsync_on is when mouth is set; both are
    // cleared after it.
    video_playing = 1;
    if (line.mouth) video_lipsync_on = 1;
    say_phrase_other(bank, key1, key2, line.colour, 1.0f, 0.5f);
    void (*wait)() = line.wait ? line.wait : held_line_pass;
    while (other_speech_active && !video_player_left() && !(line.ends_on_skip && skip_flag)) wait();
    video_playing = 0;
    if (line.mouth) video_lipsync_on = 0;
}
