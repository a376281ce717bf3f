#include "engine/video.h"

u32 video_playing;
u8 video_split_view;

// STAND-IN until video playback is built.
void redraw_video_frame() {}

// STAND-IN until video playback is built: no video plays yet.
void pause_video(u32) {}
