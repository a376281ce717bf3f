// Speech over a still video frame: the other speaker's line advanced tick by
// tick by the scripts that show a character in a held video frame. The
// lip-sync variants also redraw the speaker's eyes and mouth from other
// frames of the video.
#pragma once

#include "engine/video.h"
#include "platform/types.h"

// The lip-sync regions of the current sequence (filled by each video's
// set-up routine) and the one in use; redraw_video_frame reads it too.
constexpr int kLipsyncRegions = 8;
extern LipsyncRegion lipsync_regions[kLipsyncRegions];
extern u16 lipsync_region_index;
// Subtitle colour of the other speaker's current line.
extern u8 other_speaker_colour;
// Lines of the other speaker ended by update_video_speech, and the video
// time (current_video_frame) at which the last of them ended.
extern u8 video_lines_done;
extern u64 video_line_end_time;

// The per-tick routines of a line said with say_phrase_other; allow_skip 1
// lets a click, Enter or Escape end the current part, and the following
// parts are shown in other_speaker_colour. The plain one counts
// the ended lines; the lip-sync ones draw the eye and mouth rectangles of
// the region in use, into the play area (view coordinates, cut to the view)
// or at screen coordinates.
void update_video_speech(u32 allow_skip);
void update_video_speech_lipsync_view(u32 allow_skip);
void update_video_speech_lipsync(u32 allow_skip);
// The same step outside videos: the following parts in the given colour,
// no mouth drawn, no line counted. The rooms' speaker ticks are built on it.
void advance_other_speech(u32 allow_skip, u8 follow_on_colour);
// The same step for a speaker drawn as a room sprite: `mouth` (null: none)
// gets the mouth code of each step, and 0 at a part's end. True when the
// line ended on this call.
bool advance_other_speech_mouth(u32 allow_skip, u8 follow_on_colour, void (*mouth)(u8 code));

// The other speaker's line goes on after an interruption: its subtitles
// drawn again (subtitles on) and its voice resumed (voice on).
void resume_npc_line();
