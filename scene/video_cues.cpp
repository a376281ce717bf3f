#include "scene/video_cues.h"

#include <cstring>

#include "engine/video.h"
#include "engine/window.h"

u32 video_cue_flags[kVideoCues];
u16 video_cue_index;

u32 is_video_skip_requested() {
    if (menu_request) return 1;
    return skip_flag != 0;
}

void reset_video_cues() {
    std::memset(video_cue_flags, 0, sizeof(video_cue_flags));
    video_cue_index = 0;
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
