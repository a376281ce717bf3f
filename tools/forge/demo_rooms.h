// The demo close-up (RESOURCE\DEMO.811) and the demo story room
// (RESOURCE\DEMO.812), beside the demo room.
#pragma once

#include "tools/forge/room_file.h"

namespace forge {

// 1024 x 600, a zone graph with no routes, the panel (hotspot 1, x 300-699,
// y 150-399) and the back button (hotspot 2, x 900-999, y 500-579); four
// small data banks from block 4.
RoomFilePlan demo_close_up_plan();
// 1024 x 600, no zone graph and no hotspots; bank 3 a sprite set of four
// numbered frames shown in the player's place.
RoomFilePlan demo_story_room_plan();
constexpr u16 kDemoStoryFrames = 4;

}  // namespace forge
