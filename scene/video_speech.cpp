#include "scene/video_speech.h"

#include "engine/sound.h"
#include "scene/speech.h"

u8 video_lines_done;
LipsyncRegion lipsync_regions[kLipsyncRegions];

// STAND-IN until speech over video is built.
void resume_npc_line() {
    if (subtitle_mode < 2) resume_voice_stream(1);
}
