// The other speaker's line in a room, outside videos: the ticks the rooms run
// once per room frame while a second speaker of theirs talks. Each is the
// video speech step with its own colour for the line's following parts; none
// draws a mouth or counts the line.
#pragma once

#include "platform/types.h"

// The speaker whose following parts show in colour 37. allow_skip 1: a
// click, Enter or Escape ends the current part.
void advance_speaker_37_speech(i32 allow_skip);
// The speakers whose following parts show in colour 24 and 29.
void advance_speaker_24_speech(i32 allow_skip);
void advance_speaker_29_speech(i32 allow_skip);
