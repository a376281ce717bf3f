// The full-screen videos of the interlude chapter: the start-up video and
// the five cut-scene players of the opening (room 9020: I16, then I18 in two
// parts) and of room I01 (I13, I14), each with its per-frame cue callback.
// None of them touches room_id: the caller decides what follows. A player
// whose file does not open returns at once, with video_playing 0 and no
// sound started; only skip_flag ends a player early (Esc is cleared and the
// video goes on).
#pragma once

#include "platform/types.h"

// The start-up video, full screen, once at program start: Esc ends it at
// once; played to its end it fades to black.
void play_startup_video();

void play_video_i13();
void play_video_i14();
// Part 1 leaves the video open (and video_playing set) at frame 800 for
// part 2, which must follow directly; skipped, it closes it. Part 2 after a
// failed or skipped part 1 plays nothing.
void play_video_i18_part1();
void play_video_i18_part2();
void play_video_i16();

u32 cue_video_i13();
u32 cue_video_i14();
u32 cue_video_i18_part1();
u32 cue_video_i18_part2();
u32 cue_video_i16();
