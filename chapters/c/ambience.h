// Chapter C's ambience: ambient loops on a music channel with random
// silences between them, chosen by the location (room_id / 10), and now and
// then a one-shot sound on a ring around the listener. Every frame loop and
// wait of the chapter's rooms runs it first (chapter G's rooms in chapter C
// places too); it works on the 250 ms tick only.
#pragma once

#include "platform/types.h"

void chapter_c_ambience_tick();
// The forwarder the rooms' loops call.
void run_chapter_c_ambience();

// Set by a scene of C09 or C11 that wants locations 309 and 311 silent; not
// saved. Every chapter C room clears it on entry, fresh or resumed, through
// chapter_c_room_entry, so a scene that never reached its end (a load, a
// quit, an early return) leaves no silence behind.
extern u8 chapter_c_scene_quiet;
// The step every chapter C room description takes before its load.
void chapter_c_room_entry();
