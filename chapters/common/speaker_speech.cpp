/*
 * Three speaker ticks, each passing allow_skip on as 0 or 1 to advance_other_speech with a fixed
 * colour for the line's following parts.
 */
#include "chapters/common/speaker_speech.h"

#include "scene/video_speech.h"

namespace {
constexpr u8 kSpeaker24Colour = 24;
constexpr u8 kSpeaker29Colour = 29;
constexpr u8 kSpeaker37Colour = 37;
}

void advance_speaker_37_speech(i32 allow_skip) { advance_other_speech(allow_skip != 0 ? 1 : 0, kSpeaker37Colour); }
void advance_speaker_24_speech(i32 allow_skip) { advance_other_speech(allow_skip != 0 ? 1 : 0, kSpeaker24Colour); }
void advance_speaker_29_speech(i32 allow_skip) { advance_other_speech(allow_skip != 0 ? 1 : 0, kSpeaker29Colour); }
