// The per-frame tests of the video players' callbacks: the skip request, and
// cues that fire once each, in order, as the video reaches their frames.
#pragma once

#include "platform/types.h"

constexpr int kVideoCues = 200;
extern u32 video_cue_flags[kVideoCues];  // cue n has fired
extern u16 video_cue_index;              // the next cue expected

// 1 when the menu was asked for (Esc), else whether a skip was asked for.
u32 is_video_skip_requested();
void reset_video_cues();
// 1 once, when `cue` is the next cue expected, has not fired, and the video
// has reached the frame (time_high, time_low); 0 otherwise. A cue's time is
// a frame number, compared with current_video_frame.
u32 fire_video_cue(u32 time_low, i32 time_high, u16 cue);
// STAND-IN until the frame events are built: 1 once per event (0-31), the
// first time current_video_frame has reached the frame; reset_video_cues
// clears them.
u32 fire_video_event(u32 frame, u16 event);
