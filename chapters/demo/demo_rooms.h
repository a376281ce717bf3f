// The demo close-up (ids 8110-8111, RESOURCE\DEMO.811) and the demo story
// room (8120, RESOURCE\DEMO.812): a close-up and a story room of our own on
// the room framework.
#pragma once

#include "platform/types.h"

constexpr u16 kDemoCloseUpFirstId = 8110;
constexpr u16 kDemoCloseUpLastId = 8111;
constexpr u16 kDemoStoryRoomId = 8120;

void demo_close_up_main();
void demo_story_room_main();
