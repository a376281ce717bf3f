// Room C03's file, RESOURCE\RESOURCE.C03: the bar (1224 x 600) between two
// beach exits; its lines (section 303) for the phrase table; and the
// chapter C sound entries the bar plays.
#pragma once

#include <vector>

#include "tools/forge/phrases.h"
#include "tools/forge/room_file.h"
#include "tools/forge/sound.h"

namespace forge {

// Zone groups 1-11 (zone value g shows hotspot g) are bands across the
// visible width (x 100-1123), 30 rows each: group g on rows 30g - 10 to
// 30g + 19 (on the screen at (x - 100, y + 84)). The floor is rows 495-599
// over the whole width: walk areas 1-4 from left to right (306 columns
// each), crossing points between neighbours, light zone 1. Blocks 4-29
// hold the room's banks with every frame drawn, block 30 is empty.
RoomFilePlan room_c03_plan();
// The frame count of a sprite set of the room's file (0: not a set).
u16 room_c03_frames(u8 bank);
// A room point inside every frame of a set where the frame's own fill
// shows (false: not a set), and that fill.
bool room_c03_fill_point(u8 bank, u16* x, u16* y);
u16 room_c03_fill(u8 bank, u16 frame);
// Every room line of C03 and of the videos it plays (section 303); lines
// already given for the section are replaced.
void add_room_c03_phrases(std::vector<PhraseLine>& lines);
// Chapter C's sound archive grown to entry 239 (the bar's effects and
// streams 23, 25 and 26), as short tones; entries already there stay.
void add_room_c03_sounds(std::vector<SoundEntry>& sounds);

}  // namespace forge
