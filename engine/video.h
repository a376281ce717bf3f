// Video playback.
#pragma once

#include "platform/types.h"

extern u32 video_playing;     // 1 while a video plays
extern u8 video_split_view;   // the video shares the screen with the room view

void redraw_video_frame();
// Pauses (1) or resumes (0) the sound and pictures of the video playing.
void pause_video(u32 on);
