// Waits that run while a line is spoken over a video.
#pragma once

// While the other speaker's line runs: update_video_speech(0) and the frame
// pump; ends early on menu_request (Esc without a cut-scene).
void wait_video_line();
