// The demo room's lever (hotspot 7): its zones on the wall, not walkable,
// and its picture in the background; and room 8100's line 1 in variant 1,
// which taking it may say beside variant 0.
#pragma once

#include "tools/forge/phrases.h"
#include "tools/forge/room_file.h"

namespace forge {

constexpr u8 kDemoLeverHotspot = 7;
constexpr u8 kDemoLeverZone = 170;
// The lever on the wall, in room coordinates (inclusive).
constexpr int kDemoLeverX1 = 940, kDemoLeverY1 = 250, kDemoLeverX2 = 1019, kDemoLeverY2 = 400;
// Room 8100's section, line 1, variant 1.
constexpr i32 kDemoLeverLineId = 81001010;

void add_demo_lever(RoomFilePlan& plan);
PhraseLine demo_lever_line();

}  // namespace forge
