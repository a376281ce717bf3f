// Room A11 of the demo data and the tests: RESOURCE.A11 (the two-level
// jungle) and the room's phrases.
//
// Zones (bands across the whole width unless said): upper level only, rows
// 100-129 hotspot 4 and 130-159 hotspot 5; seen from both levels, rows
// 500-529 hotspot 1 and 530-559 hotspot 11; lower level only, 30 rows each
// from row 600: hotspots 2, 3, 6, 7, 8, 9. The upper floor is rows 400-499
// for x 700-1643 (walk areas 4-6), the lower floor rows 850-999 for x 0-960
// (walk areas 1-3); light zones 1-6 on the lower floor, 7-9 on the upper.
#pragma once

#include <string>
#include <vector>

#include "tools/forge/phrases.h"
#include "tools/forge/room_file.h"

namespace forge {

// Zone values of the plan.
constexpr u8 kA11LowerFloorZone = 10;  // 10-15: six strips of 160 pixels
constexpr u8 kA11UpperFloorZone = 20;  // 20-22: three strips of 315 pixels
constexpr u8 kA11BandZone = 40;        // 40-49: the hotspot bands, in the order above

// The frame count of a sprite set of the plan (0: not a sprite set).
u16 room_a11_frames(u8 bank);
RoomFilePlan room_a11_plan();
// RESOURCE\RESOURCE.A11 into folder.
bool write_room_a11(const std::string& folder, std::string* error);
// Section 111: every line the room and the chapter's players say there.
void add_room_a11_phrases(std::vector<PhraseLine>& lines);

}  // namespace forge
