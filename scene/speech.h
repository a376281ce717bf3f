// Speech, subtitles and lip-sync of the two talk slots.
#pragma once

#include "platform/types.h"

extern u8 speech_active;        // talk slot 0 (the player) is speaking
extern u8 other_speech_active;  // talk slot 1 (the other speaker) is in use
// 0 voice only, 1 voice and subtitles, 2 subtitles only.
extern u8 subtitle_mode;

void stop_talking(u8 slot);

// STAND-IN until speech is built: the talk-slot state the speech upkeep of
// the room frames reads and writes, and the calls it makes.
struct TalkSlot {
    u16 text_slot;   // text record of the part being said
    u8 line_count;   // subtitle lines of the part
    u8 parts_left;   // parts after this one
    u16 voice;       // voice number of the part
};
extern TalkSlot talk_slot0, talk_slot1;
// By talk slot: mouth steps done in the current part, the steps after which
// it ends (65535: the voice stream decides), and the mouth ticks since a
// part ended (255 after a skip).
extern u16 speech_steps[2];
extern u16 speech_step_limit[2];
extern u8 part_gap[2];
// Starts a phrase on the player's slot; bank 2 goes on with the next part.
void say_phrase(u8 bank, u16 key1, u8 key2);
// The next mouth code of the player's line.
u8 next_mouth_frame();

// STAND-IN until speech is built: the other speaker's mouth codes, the eye
// codes stepped together with them, and the position in both, which the
// redraw of a lip-synced video frame reads.
constexpr int kTimelineCodes = 1000;
extern u8 mouth_timeline_other[kTimelineCodes];
extern u8 eye_timeline[kTimelineCodes];
extern u16 mouth_index_other;
