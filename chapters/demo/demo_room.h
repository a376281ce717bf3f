// The demo room (ids 8100-8104, RESOURCE\DEMO.810): a walking room of our
// own that shows the scene runtime on forged data. Its ids are never stored
// by the game's own rooms.
#pragma once

#include "platform/types.h"

constexpr u16 kDemoRoomFirstId = 8100;
constexpr u16 kDemoRoomLastId = 8104;

void demo_room_main();

// The demo room's layer list, as its render draws it (for the benchmark).
struct RoomLayer;
const RoomLayer* demo_room_layers(u8* count);
