// The lead-in picture player of the rooms that open a chapter: the pictures
// of one bank shown one by one on a black view at random intervals, each with
// a click of the interface sounds, then four seconds in which Esc opens the
// in-sequence game menu, then a fade to black.
#pragma once

#include "engine/timer.h"
#include "platform/types.h"

// A list entry that shows no picture (the step still comes and goes).
constexpr u8 kLeadInNoPicture = 255;

enum LeadInEnd : u8 {
    LEAD_IN_RAN,      // every picture shown, the four seconds and the fade passed
    LEAD_IN_SKIPPED,  // skip_flag ended it
    LEAD_IN_LEFT,     // the menu ended it (quit or load), or the game was left
};

// Clears the view picture, then shows the list from its second entry on: a
// step comes when a counter, advanced on each tick of `tick` (a 20 ms
// consumer; null: none comes), reaches a limit of 5 + rand() % 15 (a new
// limit after each step); each picture plays interface sound 120 + rand() % 4
// at volume 1.0 and is drawn, blitted and presented. After the last step
// sound 126, four seconds of the ms clock with the menu, fade_out(100).
LeadInEnd play_lead_in_pictures(u8 bank, const u8* list, u8 count, TickFlag* tick);
