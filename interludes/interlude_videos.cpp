#include "interludes/interlude_videos.h"

#include <algorithm>

#include "chapters/common/video_waits.h"
#include "engine/game_state.h"
#include "engine/gamma.h"
#include "engine/present.h"
#include "engine/room_ids.h"
#include "engine/sound.h"
#include "engine/sound_fades.h"
#include "engine/timer.h"
#include "engine/trace.h"
#include "engine/video.h"
#include "engine/window.h"
#include "platform/platform.h"
#include "media/audio/mixer.h"
#include "scene/hooks.h"
#include "scene/speech.h"
#include "scene/status_line.h"
#include "scene/video_cues.h"
#include "scene/video_speech.h"

namespace {

const char kStartupVideo[] = "DATAV\\DATAVI02.001";
constexpr u32 kStartupLastFrame = 264;

const char kVideoI13[] = "DATAV\\DATAVI13.001";
const char kVideoI14[] = "DATAV\\DATAVI14.001";
const char kVideoI16[] = "DATAV\\DATAVI16.001";
const char kVideoI18[] = "DATAV\\DATAVI18.001";

// Set by I18 part 1 when it leaves its video open for part 2.
bool i18_left_open = false;
// Set by I16's callback when it starts its fade to black.
bool i16_faded = false;

// A line of the other speaker over the video, in the text section of the
// room that runs.
void say_line(u16 phrase, u8 variant, u8 colour) {
    other_speaker_colour = colour;
    say_phrase_other(1, phrase, variant, colour, 1.0f, 0.5f);
}

bool leaving() { return quit_requested.load() != 0 || room_id == kRoomQuit; }

// Step 1 of every player.
void begin_player(bool gamma) {
    clear_back_buffer(1);
    if (gamma) restore_gamma();
    set_status_text(empty_text);
    video_playing = 1;
    menu_request = 0;
    reset_video_cues();
}

// Steps 2 and 3: the file into slot 0, played from `first`. On a failed
// open the flag set for the video goes again.
bool open_player_video(const char* name, bool with_sound, u32 first) {
    if (!(with_sound ? open_video_with_sound : open_video)(&video_handles[0], name)) {
        video_playing = 0;
        return false;
    }
    video_redraw_hook = do_nothing;
    current_video_slot = 0;
    current_video_frame = first;
    video_lines_done = 0;
    video_lipsync_on = 0;
    return true;
}

// Step 4: play_video from the current frame to `last`, again and again: a
// call stopped by Esc goes on where it stopped; only skip_flag (or leaving
// the game) ends the run early.
void play_to(VideoCallback callback, u32 last) {
    while (!skip_flag && !leaving()) {
        play_video(video_handles[0], callback, 1, current_video_frame, last);
        if (menu_request) menu_request = 0;
        if (current_video_frame >= last) return;
    }
}

// Step 5.
void end_player(const char* name) {
    menu_request = 0;
    video_playing = 0;
    close_video(&video_handles[0], name);
}

// The other speaker's line over the held frame until it ends: Esc (which
// cut the voice) shows the frame again and resumes the line.
void wait_line_over_held_frame() {
    for (;;) {
        wait_video_speech_or_escape();
        if (skip_flag || leaving()) return;
        if (!menu_request) {
            if (!other_speech_active) return;
            continue;
        }
        menu_request = 0;
        show_video_frame(video_handles[0], current_video_frame);
        resume_npc_line();
    }
}

// The speech tick the callbacks run while the other speaker talks.
void keep_line_going() {
    if (other_speech_active) update_video_speech(0);
}

// What remains of a sound stream: the rest of this pass and the passes after
// it, one pass for an endless stream; 0 without a stream.
u32 sound_stream_remaining_ms(u8 channel) {
    if (channel >= SOUND_STREAM_CHANNELS) return 0;
    SoundLock lock(sound_mutex);
    media::Stream* stream = sound_stream_handles[channel].load();
    if (!stream) return 0;
    const i64 length = media::stream_length_ms(stream);
    const i64 position = media::stream_ms_position(stream);
    const i32 loops = media::stream_loop_count(stream);
    if (length <= 0) return 0;
    if (loops == 0) return static_cast<u32>(length);
    const i64 rest = (length > position ? length - position : 0) + (loops > 1 ? (loops - 1) * length : 0);
    return static_cast<u32>(std::min<i64>(rest, 0x7FFFFFFF));
}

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

// --- I13 ------------------------------------------------------------------------

namespace {

enum CueKind : u8 { CUE_LINE, CUE_MUSIC, CUE_UI_SAMPLE };
struct Cue {
    u32 frame;
    CueKind kind;
    u16 phrase;
    u8 variant, colour;
};

const Cue kCuesI13[] = {
    {440, CUE_LINE, 0, 0, 14},  {576, CUE_LINE, 1, 0, 12},  {752, CUE_LINE, 0, 1, 14},
    {796, CUE_LINE, 0, 2, 14},  {872, CUE_LINE, 1, 1, 12},  {977, CUE_LINE, 0, 3, 14},
    {1116, CUE_MUSIC, 0, 0, 0}, {1138, CUE_LINE, 0, 4, 14}, {1180, CUE_LINE, 0, 5, 14},
    {1700, CUE_LINE, 2, 0, 19}, {1723, CUE_UI_SAMPLE, 0, 0, 0},
};

struct Line {
    u16 phrase;
    u8 variant, colour;
};
// The dialogue over I13's held frame.
const Line kHeldLinesI13[] = {{1, 2, 12}, {1, 3, 12}, {0, 6, 14}, {1, 4, 12}, {0, 7, 14}, {0, 8, 14}};

// Each cue once, in order, as its frame is reached; a line starts whether
// or not one still runs.
void run_cues(const Cue* cues, u16 count) {
    for (u16 n = 0; n < count; ++n) {
        const Cue& c = cues[n];
        if (!fire_video_cue(c.frame, 0, n)) continue;
        switch (c.kind) {
            case CUE_LINE: say_line(c.phrase, c.variant, c.colour); break;
            case CUE_MUSIC: play_music(1, 22, 1, 0.48f, 0.48f, 0); break;
            case CUE_UI_SAMPLE: play_ui_sample(117, 1, 0.5f); break;
        }
    }
}

}  // namespace

u32 cue_video_i13() {
    if (skip_flag || menu_request) return 1;
    keep_line_going();
    run_cues(kCuesI13, sizeof kCuesI13 / sizeof kCuesI13[0]);
    return 0;
}

void play_video_i13() {
    begin_player(true);
    if (!open_player_video(kVideoI13, false, 1)) return;
    play_sound_stream(0, 113, 0, 0.0f);
    fade_sound_stream(0, 0.0f, 0.3f, 5000, 0);
    play_to(cue_video_i13, 1287);
    if (!skip_flag && !leaving()) {
        // A line still running ends first; Esc cuts and resumes it as below.
        wait_line_over_held_frame();
        for (const Line& line : kHeldLinesI13) {
            if (skip_flag || leaving()) break;
            say_line(line.phrase, line.variant, line.colour);
            wait_line_over_held_frame();
        }
    }
    if (!skip_flag && !leaving()) {
        fade_sound_stream(0, 0.3f, 0.0f, 5000, 1);
        play_sound_stream(1, 114, 0, 0.5f);
        fade_sound_stream(1, 0.0f, 0.5f, 5000, 0);
        play_to(cue_video_i13, 1845);
    }
    end_player(kVideoI13);
}

// --- I14 ------------------------------------------------------------------------

namespace {

// The first four lines, each after the one before has ended.
const Line kChainedLinesI14[] = {{5, 0, 12}, {6, 0, 14}, {5, 1, 12}, {6, 1, 14}};
// The timed cues 1-3, each only while no line runs.
const Cue kTimedCuesI14[] = {{897, CUE_LINE, 6, 2, 14}, {967, CUE_LINE, 5, 3, 12}, {1067, CUE_LINE, 6, 3, 14}};

constexpr u16 kEventI14Sound = 0;
constexpr u32 kFrameI14Sound = 1843;

}  // namespace

u32 cue_video_i14() {
    if (skip_flag || menu_request) return 1;
    keep_line_going();
    if (!other_speech_active && video_lines_done < 4 && current_video_frame >= 1) {
        const Line& line = kChainedLinesI14[video_lines_done];
        say_line(line.phrase, line.variant, line.colour);
    }
    if (video_lines_done >= 4 && fire_video_cue(678, 0, 0)) say_line(5, 2, 12);
    for (u16 n = 1; n <= 3 && !other_speech_active; ++n) {
        const Cue& c = kTimedCuesI14[n - 1];
        if (!fire_video_cue(c.frame, 0, n)) continue;
        say_line(c.phrase, c.variant, c.colour);
        if (n == 3) fade_voice_stream(1, voice_volume[1], 0.0f, 3000, 1);
    }
    if (fire_video_event(kFrameI14Sound, kEventI14Sound)) {
        play_sound_stream(0, 112, 1, 1.0f);
        fade_music_stream(0, music_volume[0], 0.0f, 5000, 1);
    }
    return 0;
}

void play_video_i14() {
    begin_player(true);
    if (!open_player_video(kVideoI14, true, 1)) return;
    // Three seconds of black, on the quarter-second counter's own start.
    const u16 start = quarter_second_count.load();
    while (static_cast<u16>(quarter_second_count.load() - start) < 12 && !skip_flag && !leaving()) pump_frame();
    play_to(cue_video_i14, 1925);
    pump_frame();
    // The sound stream last started plays out; bounded, since it may be one
    // that never ends (I13's, when the frame-1843 sound never started).
    const u8 channel = current_sound_channel;
    if (!skip_flag && channel < SOUND_STREAM_CHANNELS) {
        const u32 bound = sound_stream_remaining_ms(channel) + 1000;
        const u32 from = plat::ticks_ms();
        while (!skip_flag && !leaving() && sound_stream_status(static_cast<i8>(channel)) == SOUND_STATUS_PLAYING) {
            if (static_cast<u32>(plat::ticks_ms() - from) >= bound) {
                trace_line("wait timeout %u", static_cast<unsigned>(bound));
                break;
            }
            pump_frame();
        }
    }
    if (skip_flag) close_sound_streams();
    end_player(kVideoI14);
}

// --- I18 ------------------------------------------------------------------------

namespace {

const Cue kCuesI18Part1[] = {
    {6, CUE_LINE, 0, 1, 12}, {358, CUE_LINE, 1, 1, 30}, {416, CUE_LINE, 0, 2, 12}, {753, CUE_LINE, 1, 2, 30}};

}  // namespace

u32 cue_video_i18_part1() {
    if (skip_flag || menu_request) return 1;
    keep_line_going();
    for (u16 n = 0; n < 4; ++n) {
        const Cue& c = kCuesI18Part1[n];
        if (fire_video_cue(c.frame, 0, n)) say_line(c.phrase, c.variant, c.colour);
    }
    if (fire_video_cue(799, 0, 4)) close_sound_streams();
    return 0;
}

u32 cue_video_i18_part2() {
    if (skip_flag || menu_request) return 1;
    keep_line_going();
    if (fire_video_cue(817, 0, 0)) say_line(0, 3, 12);
    return 0;
}

void play_video_i18_part1() {
    i18_left_open = false;
    begin_player(false);
    if (!open_player_video(kVideoI18, false, 1)) return;
    play_to(cue_video_i18_part1, 800);
    if (skip_flag || leaving()) {
        end_player(kVideoI18);
        return;
    }
    // The video stays open and playing for part 2.
    menu_request = 0;
    i18_left_open = true;
}

void play_video_i18_part2() {
    const bool open = i18_left_open && video_handles[0];
    i18_left_open = false;
    if (!open) {
        video_playing = 0;
        return;
    }
    clear_back_buffer(1);
    set_status_text(empty_text);
    video_playing = 1;
    menu_request = 0;
    reset_video_cues();
    current_video_slot = 0;
    current_video_frame = 816;
    play_to(cue_video_i18_part2, 1030);
    end_player(kVideoI18);
    clear_back_buffer(1);
}

// --- I16 ------------------------------------------------------------------------

namespace {

constexpr u16 kEventI16Fade = 0;
constexpr u32 kFrameI16Fade = 2450;

}  // namespace

u32 cue_video_i16() {
    step_fade_out();
    if (skip_flag) return 1;
    keep_line_going();
    if (fire_video_cue(190, 0, 0)) say_line(4, 0, 14);
    if (fire_video_event(kFrameI16Fade, kEventI16Fade)) {
        start_fade_out(50);
        i16_faded = true;
    }
    return 0;
}

void play_video_i16() {
    i16_faded = false;
    begin_player(true);
    if (!open_player_video(kVideoI16, false, 1)) return;
    play_to(cue_video_i16, 2512);
    if (i16_faded) {
        // The next picture shows at full brightness on black.
        clear_back_buffer(1);
        restore_gamma();
        fade_out_active = 0;
        i16_faded = false;
    }
    end_player(kVideoI16);
}
