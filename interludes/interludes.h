// The interludes and the game-help scene.
#pragma once

#include "engine/game_state.h"
#include "interludes/interlude_videos.h"
#include "platform/types.h"

// What the help scene remembered at its last visit (255 = never visited).
extern u8 help_last_chapter;
extern u8 help_last_hint;

// Clears the help scene's counters and forgets its last visit.
void reset_help_scene_memory();

// 1 while room I01's video, not its stage, is on screen: until then a
// repaint of the video frame draws nothing (room_i01.cpp).
extern u32 i01_video_shown;

// The I01 sequence's video redraw hook: the six face regions of I15.
void room_i01_set_sequence_data();
void open_video_i11();
void play_video_i11();
void close_video_i11();
// 1 when the help scene would now give a hint the player has not seen.
u8 is_new_hint_available();
// The game-help scene, opened from a room by F1; returns to the room.
void run_help_scene();
