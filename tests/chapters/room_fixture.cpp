/*
 * Shared room fixtures: start_room brings the engine to a room's starting state on demo data,
 * expect_hotspot_records compares rows against the live hotspot tables, and RoomGameTest writes
 * demo data once per suite for whole headless runs of the game.
 */
#include "tests/chapters/room_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/archive.h"
#include "engine/game_state.h"
#include "engine/sound.h"
#include "engine/timer.h"
#include "engine/window.h"
#include "game/archive_pictures.h"
#include "platform/platform.h"
#include "scene/clicks.h"
#include "scene/inventory.h"
#include "scene/phrases.h"
#include "scene/sprites.h"
#include "tests/support/demo_data.h"

namespace test {

// The demo data must exist before the archive head is read, and the archive head must be read
// before any chapter picture, sound or phrase table is loaded from it.
void RoomTest::start_room(u16 room, u8 chapter) {
    std::string error;
    ASSERT_TRUE(demo_data(data_root(), &error)) << error;
    start_display("565");
    // The timer is started only when it is not already running.
    if (!plat::timer_running()) {
        ASSERT_TRUE(plat::start_timer(timer_callback));
    }
    ASSERT_EQ(read_archive_head(), 1);
    build_blend_tables();
    forget_inventory_sets();
    room_id = room;
    loaded_chapter = chapter;
    load_chapter_background(chapter);
    load_panel_pictures();
    // Volume and app_active are set before start_sound and load_chapter_sound are called.
    volume_setting = 100;
    app_active = 1;
    ASSERT_EQ(start_sound(), 1u);
    load_chapter_sound(chapter);
    ASSERT_TRUE(load_phrase_table());
    // The inventory and held object are emptied last, so every room's test starts with nothing
    // held.
    std::memset(inventory_slots, 0, sizeof inventory_slots);
    std::memset(object_slot, 0, sizeof object_slot);
    inventory_count = 0;
    inventory_pending_object = 0;
    held_object.store(0);
    held_object_slot = 0;
}

}  // namespace test

namespace test {

void expect_hotspot_records(std::initializer_list<HotspotExpect> rows) {
    for (const HotspotExpect& r : rows) {
        // The cast makes the trace print the hotspot number rather than a u8 character.
        SCOPED_TRACE(int(r.h));
        EXPECT_EQ(hotspot_walk_points[r.h].x, r.wx);
        EXPECT_EQ(hotspot_walk_points[r.h].y, r.wy);
        EXPECT_EQ(hotspot_face_points[r.h].x, r.fx);
        EXPECT_EQ(hotspot_face_points[r.h].y, r.fy);
        EXPECT_EQ(hotspot_facing[r.h], r.facing);
        EXPECT_EQ(hotspot_verb[r.h], r.verb);
        EXPECT_EQ(hotspot_label_mode[r.h], r.label);
        EXPECT_EQ(hotspot_exit_direction[r.h], r.arrow);
        EXPECT_EQ(hotspot_quick_exit[r.h], r.quick);
    }
}

}  // namespace test

namespace test {

// The folder is created once in SetUpTestSuite, and every test of the suite runs on it until
// TearDownTestSuite deletes it.
TempDir* RoomGameTest::dir_ = nullptr;

void RoomGameTest::SetUpTestSuite() {
    dir_ = new TempDir;
    std::string error;
    ASSERT_TRUE(demo_data(*dir_ / "demo", &error)) << error;
}

void RoomGameTest::TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
}

std::vector<std::string> RoomGameTest::run_in_suite(const char* game, const std::string& name,
                                                    const std::string& options, const std::string& script,
                                                    int max_ticks) {
    GameRun r = run_game(game, dir_->path(), name, options, script, max_ticks);
    // EXPECT rather than ASSERT, so a failed run still returns its trace and prints its output.
    EXPECT_EQ(r.status, 0) << r.output;
    return r.trace;
}

}  // namespace test
