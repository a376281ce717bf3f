// Room A08's file RESOURCE.A08 (the cockpit close-up) and its section 108
// of the phrase table.
#pragma once

#include <vector>

#include "tools/forge/phrases.h"
#include "tools/forge/room_file.h"

namespace forge {

// Frames of the cockpit's sprite sets by bank (even banks 4-30; 0 for any
// other bank), and of the take-off hand that blocks 32 and 33 hold together.
u16 room_a08_frames(u8 bank);
constexpr u16 kRoomA08TakeoffFrames = 66;
// The colour of the panel pair whose sprite set is in `block` (26, 34, 36
// or 38): each pair has its own, so a frame shows which pair is loaded.
u16 room_a08_pair_colour(u8 block);

// 1024 x 600, 40 block table entries: the background, the zone map and
// tables, the graph, blocks 4-31 (a sprite set in each even block, a small
// data block in each odd one), blocks 32/33 the take-off hand (one sprite
// set split across both), blocks 34-39 the other three panel pairs.
// Zones (room coordinates): door 1 x 900-999, y 150-449; panel 2 x 300-699,
// y 380-579, holding 8 (x 320-479, y 460-559) and 9 (x 520-679, y 460-559);
// 5, 6, 7, 10, 11, 12 side by side from x 20 (130 wide, 10 apart), y 100-199;
// 3 x 20-149 and 4 x 160-289, y 250-349.
RoomFilePlan room_a08_plan();

// Section 108: every phrase and variant the room says (phrases 0-22).
void add_room_a08_phrases(std::vector<PhraseLine>& lines);

}  // namespace forge
