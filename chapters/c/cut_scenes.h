// Chapter C's cut-scene players: each opens its video file or set of files
// of DATAV\, plays runs of frames with a per-frame callback that starts the
// other speaker's lines, sounds and fades at set frames, holds single frames
// while lines are spoken over them (some with the speaker's mouth moving from
// the frames of a .000 file), and closes everything again. Esc during a
// video (menu_request) is cleared and play goes on; only skip_flag ends a
// player early. A file that does not open plays nothing and leaves the
// flags as they were.
//
// The C37 set stays open between room frames: opened once, played in
// pieces, closed by the room (or by the chapter G room that goes on with it).
#pragma once

#include "platform/types.h"

// 1 while the C37 set is open between room frames.
extern u8 video_set_open;

// The lip-sync set-ups: each stores its records of lipsync_regions (mouth
// and eye rectangles, video slot, base frame) and nothing else.
void set_lipsync_regions_c31();
void set_lipsync_regions_c35();
void set_lipsync_regions_c37();
void set_lipsync_regions_c39();

void play_video_c28();
void play_video_c29();
// Frame 96 held for two lines, then 96-212.
void play_video_c29_dialogue();
void play_video_c30();
void play_video_c31();
void play_video_c32();
void play_video_c32_from_437();
void play_video_c34();
void play_video_c35();
void play_video_c36();
void play_video_c38();
void play_video_c39();
void play_video_c40();

// The C37 set.
void open_video_c37_redrawn();
void play_video_c37_redrawn_79_151();
void play_video_c37_redrawn_to_39(u32 first_frame);
void close_video_c37();

// The callbacks (1: stop the current call of the video player).
u32 cue_video_c30();
u32 cue_video_c31();
u32 cue_video_c32();
u32 cue_video_c32_from_437();
u32 cue_video_c35();
u32 cue_video_c37_redrawn();
u32 cue_video_c39();
u32 cue_video_c40();
