// Speech over a still video frame: the other speaker's line advanced tick by
// tick by the scripts that show a character in a held video frame.
#pragma once

#include "engine/video.h"
#include "platform/types.h"

// STAND-IN until speech over video is built: the lines of the other speaker
// ended since the video started, and the lip-sync regions of the current
// sequence (filled by each video's set-up routine).
constexpr int kLipsyncRegions = 8;
extern u8 video_lines_done;
extern LipsyncRegion lipsync_regions[kLipsyncRegions];

// STAND-IN until speech over video is built: the other speaker's line goes
// on after an interruption (its voice only; no subtitles are drawn yet).
void resume_npc_line();
