// Speech, subtitles and lip-sync of the two talk slots.
#pragma once

#include "platform/types.h"

extern u8 speech_active;        // talk slot 0 (the player) is speaking
extern u8 other_speech_active;  // talk slot 1 (the other speaker) is in use
// 0 voice only, 1 voice and subtitles, 2 subtitles only.
extern u8 subtitle_mode;

void stop_talking(u8 slot);
