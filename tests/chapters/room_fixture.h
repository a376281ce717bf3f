// The set-up every room's tests share: the demo data set, the display at
// 5-6-5, the timer, the archive head, the chapter's background, panel
// pictures, sounds and the phrase table, and an empty inventory.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/types.h"
#include "tests/engine/engine_fixture.h"
#include "tests/support/support.h"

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

namespace test {

// Whole runs of the game program on demo data written once for the suite.
class RoomGameTest : public ::testing::Test {
   protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    // One headless run of `game`; its trace lines (the run must exit 0).
    static std::vector<std::string> run_in_suite(const char* game, const std::string& name,
                                                 const std::string& options, const std::string& script,
                                                 int max_ticks);
    static TempDir* dir_;
};

}  // namespace test
