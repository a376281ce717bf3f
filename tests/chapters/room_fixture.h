// The set-up every room's tests share: the demo data set, the display at
// 5-6-5, the timer, the archive head, the chapter's background, panel
// pictures, sounds and the phrase table, and an empty inventory.
#pragma once

#include <initializer_list>

#include "platform/types.h"
#include "tests/engine/engine_fixture.h"

namespace test {

class RoomTest : public EngineTest {
   protected:
    // Fails the test (fatally) when a step cannot be done; the caller
    // returns on HasFatalFailure().
    void start_room(u16 room, u8 chapter);
};

}  // namespace test

namespace test {

// A hotspot's record as the room's data set-up leaves it: walk point, face
// point, facing, verb, label mode, exit arrow, quick exit.
struct HotspotExpect {
    u8 h;
    i16 wx, wy, fx, fy;
    u8 facing, verb, label, arrow, quick;
};
// Each row checked against the live tables, failures naming the hotspot.
void expect_hotspot_records(std::initializer_list<HotspotExpect> rows);

}  // namespace test
