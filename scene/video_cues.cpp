#include "scene/video_cues.h"

#include <cstring>

#include "engine/video.h"
#include "engine/window.h"

u32 video_cue_flags[kVideoCues];
u16 video_cue_index;

namespace {
// STAND-IN until the frame events are built.
constexpr u16 kVideoEvents = 32;
u8 video_event_fired[kVideoEvents];
}  // namespace

u32 is_video_skip_requested() {
    if (menu_request) return 1;
    return skip_flag != 0;
}

void reset_video_cues() {
    std::memset(video_cue_flags, 0, sizeof(video_cue_flags));
    video_cue_index = 0;
    std::memset(video_event_fired, 0, sizeof video_event_fired);
}

u32 fire_video_cue(u32 time_low, i32 time_high, u16 cue) {
    // A cue number beyond the table never fires (rather than writing past it).
    if (cue >= kVideoCues || cue != video_cue_index || video_cue_flags[cue]) return 0;
    const i64 time = static_cast<i64>(static_cast<u64>(static_cast<u32>(time_high)) << 32 | time_low);
    if (time > static_cast<i64>(current_video_frame)) return 0;
    video_cue_flags[cue] = 1;
    ++video_cue_index;
    return 1;
}

// STAND-IN until the frame events are built.
u32 fire_video_event(u32 frame, u16 event) {
    if (event >= kVideoEvents || video_event_fired[event] || current_video_frame < frame) return 0;
    video_event_fired[event] = 1;
    return 1;
}
