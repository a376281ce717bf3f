// Video playback. Chapter code opens the videos of a scene into fixed slots
// of video_handles and plays them with a small set of blocking players: a
// frame range into the view (rows 84-683) or between given rectangles of the
// screen, a talking loop, still frames and rectangles of frames. The story
// logic lives in a per-frame callback. The players keep the window alive,
// wait while the program is in the background, and leave the frame shown in
// current_video_frame for the callbacks and for the redraw after a menu.
//
// Frame numbers count from 1. The players take them as 64-bit values of
// which only the low 32 bits count.
//
// A player called with an empty slot (after a failed open) returns at once
// as if it had shown its last frame: current_video_frame becomes the last
// frame asked for and the callback is not called, so the callers' loops end.
// A range running past the video's last frame ends there the same way, and
// so does a player whose drawing fails or that sees the window closed.
#pragma once

#include "media/video/video.h"
#include "platform/types.h"

constexpr int VIDEO_SLOTS = 12;

// An open video; null for an empty slot.
using VideoHandle = media::Video*;
// Called once a frame; non-zero asks the player to stop.
using VideoCallback = u32 (*)();
using VideoRedrawHook = void (*)();

// A rectangle of the screen or of a video frame: x2 and y2 exclusive.
struct VideoRect {
    i32 x1, y1, x2, y2;
};

// Where a speaker's mouth and eyes are in the frames of a video: the mouth
// code m is drawn from frame base_frame + m of the video in video_slot.
struct LipsyncRegion {
    VideoRect mouth_rect;
    VideoRect eye_rect;  // all zero: none
    u16 video_slot;
    u16 base_frame;  // the closed mouth and open eyes
};

extern VideoHandle video_handles[VIDEO_SLOTS];
extern u16 current_video_slot;   // the video being shown
extern u32 video_playing;        // 1 while a video plays (set by chapter code)
extern u32 current_video_frame;  // the frame last shown
extern u32 video_last_frame;     // the last frame of the running play_video or play_video_both_buffers
// Called first by redraw_video_frame (chapter code sets its lip-sync set-up).
extern VideoRedrawHook video_redraw_hook;
// The video is shown as one rectangle copied to another place of the screen.
extern u32 video_split_view;
extern VideoRect split_view_source_rect, split_view_target_rect;
// While a line is spoken over a held frame: the redraw draws the mouth and
// eyes of the region in use (lipsync_region_index, scene/video_speech.h)
// from other frames.
extern u32 video_lipsync_on;
// Set by chapter code: the next decoded frame resumes the other speaker's line.
extern u32 resume_line_at_next_frame;

// Open into a slot of video_handles; 1 when opened, 0 when not (the slot is
// then empty and "ERROR: File not found" names the file, missing or
// damaged). Without sound-track selection the file's first sound track
// plays; with sound, tracks 0-3 play with their speaker levels.
u32 open_video(VideoHandle* slot, const char* name);
u32 open_video_with_sound(VideoHandle* slot, const char* name);
void close_video(VideoHandle* slot, const char* name);
// Lets go of the mixer streams of every open video before the mixer stops
// (the videos stay open, silent).
void release_video_sound();

// Plays first to last frame into the view; the callback after each frame.
void play_video(VideoHandle video, VideoCallback callback, u32 stop_flag, u64 first_frame, u64 last_frame);
// Plays with explicit rectangles into both buffers; the callback after the
// frame has advanced.
void play_video_both_buffers(VideoHandle video, VideoCallback callback, u32 stop_flag, u64 first_frame,
                             u64 last_frame, VideoRect source, VideoRect target);
// From current_video_frame, loops loop_start..loop_end while the other
// speaker's line lasts.
void play_video_while_speaking(VideoHandle video, VideoCallback callback, u32 stop_flag, u64 loop_start,
                               u64 loop_end);

// One frame in the view, then flipped (the new back buffer holds what was
// on screen before), or quietly into the back buffer only.
void show_video_frame(VideoHandle video, u32 frame);
void show_video_frame_quiet(VideoHandle video, u32 frame);
// The source rectangle of a frame at the target rectangle's place: in
// screen coordinates into both buffers; in view coordinates (84 rows down)
// into both buffers, or quietly into the back buffer only.
void show_video_rect(VideoHandle video, u32 frame, VideoRect source, VideoRect target);
void show_video_rect_view(VideoHandle video, u32 frame, VideoRect source, VideoRect target);
void show_video_rect_view_quiet(VideoHandle video, u32 frame, VideoRect source, VideoRect target);

// Redraws the current video picture after a menu, a surface loss or reactivation.
void redraw_video_frame();
// Pauses (1) or resumes (0) the picture clock and the sound of the current video.
void pause_video(u32 on);
