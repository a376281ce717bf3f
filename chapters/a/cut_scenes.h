// Chapter A's cut-scene players: each plays one video of DATAV\ full screen
// with a per-frame callback that starts the other speaker's lines, changes
// volumes or fades at given frames. A09's crossing and A10's opening run the
// unskippable ones (A08, A10, the test video) inside their own cut-scenes:
// those keep the caller's cut-scene and skip flags aside and give them back.
#pragma once

#include "platform/types.h"

void play_video_a01();
void play_video_a02();
void play_video_a03();
void play_video_a04();
void play_video_a05();
// The tree-top close-up: the room's line (phrase, variant of its section) is
// said at frame 180.
void play_video_a06_a07(u16 phrase, u8 variant);
void play_video_a08();
void play_video_a09();
void play_video_a10();
void play_video_a12();
void play_video_test();

// The callbacks (1: stop).
u32 cue_video_a01();
u32 cue_video_a02();
u32 cue_video_a03_a05();
u32 cue_video_a06_a07();
u32 cue_video_a08();
u32 cue_video_a10();
