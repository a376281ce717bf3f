// The waits of the cut-scene players: loops that keep the other speaker's
// line over a video going (its speech tick, sometimes a chapter's ambience
// or a fade step, then the frame pump) until the line ends or a stop flag is
// set. Each runs on the framework's run_wait, with exactly the steps its
// row names (no room ambience besides them), and each also ends on a quit
// or room_id 255.
//
// "Line" is talk slot 1 (other_speech_active); "Esc" is menu_request,
// "skip" skip_flag. Unless a row says "at least one pass", the stop
// conditions are tested before the first pass too, so a wait started with
// no line running returns at once.
#pragma once

#include "platform/types.h"

// Chapter C's family.
// update_video_speech_lipsync (1); ends with the line only; at least one pass.
void wait_video_speech_mouth_b();
// update_video_speech_lipsync_view (0); ends with the line only; at least one pass.
void wait_video_speech_mouth_a();
// update_video_speech_lipsync_view (0); the line, skip or Esc.
void wait_video_speech_mouth_a_or_escape();
// step_fade_in, run_chapter_c_ambience, update_video_speech_lipsync_view (0);
// the line, skip or Esc.
void wait_video_speech_mouth_a_fading();
// update_video_speech (0); the line, skip or Esc.
void wait_video_speech_or_escape();
// run_chapter_c_ambience, update_video_speech (0); the line or Esc.
void wait_video_speech_ambience_or_menu();
// run_chapter_c_ambience, update_video_speech (0); the line, skip or Esc.
void wait_video_speech_ambience_or_escape();

// Chapter G's family.
// chapter_g_ambience_tick, update_video_speech_lipsync_view (0); the line, Esc or skip.
void wait_speech_over_video_g();
// chapter_c_ambience_tick, update_video_speech_lipsync_view (0); the line, Esc or skip.
void wait_speech_over_video_with_ambience();
// chapter_g_ambience_tick, update_video_speech (0); the line or Esc.
void wait_speech_during_video_g();
// update_video_speech (0); the line only; at least one pass.
void wait_speech_during_video();
// A video callback: 1 on skip or Esc; else the speech tick while a line runs, 0.
u32 check_video_skip_and_speech();

// Chapter D's (shared with chapters B, G and E): update_video_speech_lipsync_view
// (0); the line or skip (not Esc). Returns skip_flag.
u32 wait_speech_over_video();

// Chapter E's.
// update_video_speech_lipsync_view (0); the line, Esc or skip.
void wait_video_line_lipsync();
// update_video_speech (0); the line or Esc (not skip).
void wait_video_line();
// A video callback: 1 on skip; else the speech tick while a line runs, 0.
u32 cue_video_speech_only();
