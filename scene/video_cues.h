// The per-frame tests of the video players' callbacks: the skip request, and
// cues that fire once each, in order, as the video reaches their frames.
//
// Trace lines: "cue <n> <frame>" when cue n fires, "cue at <frame> <current
// frame>" when a frame event fires (the current frame being the video frame
// the callback sees).
#pragma once

#include "platform/types.h"

constexpr int kVideoCues = 200;
extern u32 video_cue_flags[kVideoCues];  // cue n has fired
extern u16 video_cue_index;              // the next cue expected
// Frame events: each fires once, whatever the order of the others.
constexpr int kVideoEvents = 32;
extern u8 video_event_flags[kVideoEvents];  // event n has fired

// 1 when the menu was asked for (Esc), else whether a skip was asked for.
u32 is_video_skip_requested();
// Clears the cue and the frame-event flags.
void reset_video_cues();
// 1 once, when `cue` is the next cue expected, has not fired, and the video
// has reached the frame (time_high, time_low); 0 otherwise. A cue's time is
// a frame number, compared with current_video_frame.
u32 fire_video_cue(u32 time_low, i32 time_high, u16 cue);
// 1 once per event number, the first time current_video_frame is at least
// `frame`: a player that starts play_video again at that frame, or jumps
// past it, acts on it exactly once. An event number beyond the table never
// fires.
u32 fire_video_event(u32 frame, u16 event);
