/*
 * Gates the video callbacks' once-only actions: numbered cues fire strictly in order, frame events
 * in any order, each marked in its flag table until reset_video_cues clears both.
 */
#include "scene/video_cues.h"

#include <cstring>

#include "engine/trace.h"
#include "engine/video.h"
#include "engine/window.h"

u32 video_cue_flags[kVideoCues];
u16 video_cue_index;
u8 video_event_flags[kVideoEvents];

u32 is_video_skip_requested() {
    if (menu_request) return 1;
    return skip_flag != 0;
}

void reset_video_cues() {
    std::memset(video_cue_flags, 0, sizeof(video_cue_flags));
    std::memset(video_event_flags, 0, sizeof(video_event_flags));
    video_cue_index = 0;
}

u32 fire_video_cue(u32 time_low, i32 time_high, u16 cue) {
    // A cue number beyond the table never fires (rather than writing past it).
    if (cue >= kVideoCues || cue != video_cue_index || video_cue_flags[cue]) return 0;
    // The halves form one 64-bit frame number: high 0 and low 250 give frame 250.
    const i64 time = static_cast<i64>(static_cast<u64>(static_cast<u32>(time_high)) << 32 | time_low);
    if (time > static_cast<i64>(current_video_frame)) return 0;
    video_cue_flags[cue] = 1;
    ++video_cue_index;
    trace_line("cue %u %u", static_cast<unsigned>(cue), static_cast<unsigned>(current_video_frame));
    return 1;
}

u32 fire_video_event(u32 frame, u16 event) {
    if (event >= kVideoEvents || video_event_flags[event] || current_video_frame < frame) return 0;
    video_event_flags[event] = 1;
    trace_line("cue at %u %u", static_cast<unsigned>(frame), static_cast<unsigned>(current_video_frame));
    return 1;
}
