// A whole visit of the room played headless: a script moves and clicks the
// mouse, the room's frame loop runs on virtual time, the player walks to the
// statue and takes it once, then leaves through the door.
#include <string>

#include "engine/memory.h"
#include "engine/timer.h"
#include "engine/view.h"
#include "engine/window.h"
#include "game/rooms.h"
#include "game/startup.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "scene/bar_icons.h"
#include "scene/camera.h"
#include "scene/cursor.h"
#include "scene/hooks.h"
#include "scene/player_tick.h"
#include "scene/room_file.h"
#include "scene/status_line.h"
#include "scene/walk.h"
#include "tests/scene/play_room.h"
#include "tools/forge/room_file.h"

namespace {

using test::handler_calls;
using test::kLeave;
using test::kTakeStatue;

u32 statue_taken;
u32 hover_mode_at_click;

class PlayedRoom : public test::PlayRoom {
   protected:
    // The room main's loop: frames until a handler changes the room, at
    // most a minute of game time.
    void run_room() {
        u64 end = plat::ticks_ms() + 60000;
        while (room_id == 1052 && plat::ticks_ms() < end) {
            room_frame();
            pump_frame();
        }
    }
};

TEST_F(PlayedRoom, AScriptedVisitTakesTheStatueOnceAndLeavesThroughTheDoor) {
    statue_taken = 0;
    handler_table[kTakeStatue] = [] {
        test::record_handler(kTakeStatue);
        ++statue_taken;
        hover_mode_at_click = displayed_action[0];
    };
    handler_table[kLeave] = [] {
        test::record_handler(kLeave);
        room_id = 1062;
    };
    std::string error;
    ASSERT_TRUE(plat::headless::load_script_text("move 600 500\n"
                                                 "wait 30\n"
                                                 "move 150 300\n"  // over the statue: the take pointer
                                                 "wait 30\n"
                                                 "click 150 300\n"
                                                 "wait 20\n"
                                                 "click 150 300\n"  // again while walking there
                                                 "wait 500\n"
                                                 "move 960 534\n"   // over the door: the exit pointer
                                                 "wait 30\n"
                                                 "click 960 534\n",
                                                 &error))
        << error;
    run_room();

    ASSERT_EQ(called_slots(), (std::vector<u16>{kTakeStatue, kLeave}));
    EXPECT_EQ(statue_taken, 1u);
    EXPECT_FALSE(handler_calls[0].pointer_shown);
    EXPECT_FALSE(handler_calls[1].pointer_shown);
    EXPECT_EQ(hover_mode_at_click, 2);  // the action was taken with the take pointer
    EXPECT_EQ(room_id, 1062);
    // The door is walked through without stopping; the handler that left
    // the room left the pointer hidden and its mode as it was.
    EXPECT_EQ(player_step.x, 960);
    EXPECT_EQ(player_step.y, 450);
    EXPECT_GE(player_step.frame, 1);
    EXPECT_LE(player_step.frame, 12);
    EXPECT_EQ(cursor_visible, 0);
    EXPECT_EQ(cursor_mode, 4);
    EXPECT_EQ(action_armed, 0);
    EXPECT_EQ(status_label_frozen, 0);
    EXPECT_LT(plat::ticks_ms(), 20000u);
}

TEST_F(PlayedRoom, TheStatueIsReachedWithItsFacingBeforeItsHandlerRuns) {
    handler_table[kTakeStatue] = [] {
        test::record_handler(kTakeStatue);
        EXPECT_EQ(player_step.x, 150);
        EXPECT_EQ(player_step.y, 320);
        EXPECT_EQ(player_step.facing, 0);
        EXPECT_EQ(player_step.frame, 0);
        room_id = 1062;
    };
    std::string error;
    ASSERT_TRUE(plat::headless::load_script_text("move 150 300\nwait 30\nclick 150 300\n", &error)) << error;
    run_room();
    EXPECT_EQ(called_slots(), (std::vector<u16>{kTakeStatue}));
}

// The forged test room, entered through the room loop: its loader reads the
// room file, its registration fills the hotspot tables and handlers, and its
// main loop runs the play screen's frame until a handler leaves the room.
// Walks go through the zone graph (the default walk hook), from the left
// floor across to the right one, and the view scrolls after the player.
namespace forged {

constexpr u16 kEntry = 1100;
constexpr u16 kNextRoom = 1052;
constexpr u8 kDoor = 1;  // on the right wall: exit verb, look/exit pair, quick exit
constexpr u8 kBox = 2;   // on the left floor: take verb, look/take pair
constexpr u16 kLookBox = 301;
constexpr u16 kTakeBox = 302;
constexpr u16 kLeave = 303;

u32 box_taken;
u32 box_looked_at;
u8 box_zone;  // the zone value that names the box
std::vector<std::string> visited;

void look_box() {
    test::record_handler(kLookBox);
    ++box_looked_at;
}

// The box goes into the hand: the room forgets its hotspot.
void take_box() {
    test::record_handler(kTakeBox);
    ++box_taken;
    zone_hotspot_table[box_zone] = 0;
}

void leave() {
    test::record_handler(kLeave);
    room_id = kNextRoom;
}

void init_data() {
    room_width = forge::kTestRoomWidth;
    room_height = forge::kTestRoomHeight;
    scroll_anchor_x = 512;
    scroll_factor_x = 1.0f;
    scroll_min_x = 0;
    scroll_max_x = forge::kTestRoomWidth - 1024;
    scroll_anchor_y = scroll_min_y = scroll_max_y = 0;
    scroll_factor_y = 0.0f;

    for (int mode = 0; mode < kPointerModes; ++mode) hotspot_actions[0][mode] = {1, APPROACH_WALK};
    hotspot_verb[kDoor] = 4;
    hotspot_label_mode[kDoor] = 4;
    hotspot_quick_exit[kDoor] = 1;
    hotspot_walk_points[kDoor] = {1550, 470};
    hotspot_actions[kDoor][4] = {kLeave, APPROACH_PASS};
    hotspot_verb[kBox] = 2;
    hotspot_label_mode[kBox] = 1;
    hotspot_walk_points[kBox] = {350, 575};
    hotspot_face_points[kBox] = {350, 510};
    hotspot_facing[kBox] = 0;
    hotspot_actions[kBox][1] = {kLookBox, APPROACH_TURN};
    hotspot_actions[kBox][2] = {kTakeBox, APPROACH_FACE};
}

void register_room() {
    room_render_hook = test::draw_room;
    handler_table[kLookBox] = look_box;
    handler_table[kTakeBox] = take_box;
    handler_table[kLeave] = leave;
    for (int zone = 0; zone < 256; ++zone)
        if (zone_hotspot_table[zone] == kBox) box_zone = static_cast<u8>(zone);
}

void room_main() {
    visited.push_back("A10");
    RoomLoader room;
    room.file_name = "RESOURCE.A10";
    room.shows_player = false;
    room.init_data = init_data;
    room.register_room = register_room;
    if (!load_room(room)) return;
    walk_to(200, 520, 4, 0, -1);
    show_cursor();
    while (room_id == kEntry && !quit_requested.load()) {
        handle_play_input();
        run_player_tick(1);
        update_player_speech(1);
        update_hotspot_under_cursor();
        animate_bar_icons(0, 1, 1);
        room_render_hook();
        pump_frame();
    }
}

}  // namespace forged

class ForgedRoomVisit : public test::HeadlessTest {
   protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        ASSERT_TRUE(allocate_engine_memory());
        test::use_565();
        ASSERT_TRUE(forge::write_file(data("RESOURCE/RESOURCE.A10"), forge::build_room_file(forge::test_room_plan())));
        // As a chapter's set-up leaves them before the room registers its own.
        clear_handler_table();
        reset_room_hooks();
        handler_calls.clear();
        forged::visited.clear();
        forged::box_taken = forged::box_looked_at = 0;
        install_type = 2;
        loaded_chapter = 1;
        for (auto& main : room_mains) main = nullptr;
        room_mains[ROOM_A10] = forged::room_main;
        room_mains[ROOM_A05] = [] {
            forged::visited.push_back("A05");
            room_id = 255;
        };
        reset_timer_counters();
        ASSERT_TRUE(plat::start_timer(timer_callback));
        room_id = forged::kEntry;
    }
    void TearDown() override {
        free_engine_memory();
        HeadlessTest::TearDown();
    }
};

TEST_F(ForgedRoomVisit, AScriptedVisitLooksAtTheBoxTakesItOnceCrossesTheRoomAndLeaves) {
    // The player enters at (200, 520); the view starts unscrolled.
    std::string error;
    ASSERT_TRUE(plat::headless::load_script_text(
                    "wait 20\n"
                    "move 350 594\n"   // over the box: the take pointer
                    "wait 30\n"
                    "rclick 350 594\n"  // look instead
                    "wait 10\n"
                    "click 350 594\n"   // turn toward the box and look
                    "wait 300\n"
                    "click 350 594\n"   // the take pointer again: walk to the box and take it
                    "wait 20\n"
                    "click 350 594\n"   // clicked again on the way: still one take
                    "wait 600\n"
                    "click 1000 604\n"  // the lit floor in the right walk area
                    "wait 1000\n"
                    "click 1000 604\n"  // further right: the view scrolls to its end
                    "wait 1000\n"
                    "move 880 384\n"    // over the door: the exit pointer
                    "wait 30\n"
                    "click 880 384\n",
                    &error))
        << error;
    run_room_loop();

    EXPECT_EQ(forged::visited, (std::vector<std::string>{"A10", "A05"}));
    std::vector<u16> slots;
    for (const auto& call : handler_calls) slots.push_back(call.slot);
    ASSERT_EQ(slots, (std::vector<u16>{forged::kLookBox, forged::kTakeBox, forged::kLeave}));
    EXPECT_EQ(forged::box_looked_at, 1u);
    EXPECT_EQ(forged::box_taken, 1u);
    for (const auto& call : handler_calls) {
        EXPECT_FALSE(call.pointer_shown);
        EXPECT_EQ(call.room, forged::kEntry);
    }
    EXPECT_EQ(zone_hotspot_table[forged::box_zone], 0);
    EXPECT_EQ(room_id, 255);
    EXPECT_TRUE(boxes().empty());
    // The last walk went through the door without stopping, with the view
    // scrolled to the room's right end; the handler that left the room left
    // the pointer hidden and in its exit mode.
    EXPECT_EQ(scroll_x, forge::kTestRoomWidth - 1024);
    EXPECT_EQ(player_step.x, 1550);
    EXPECT_EQ(player_step.y, 470);
    EXPECT_GE(player_step.frame, 1);
    EXPECT_LE(player_step.frame, 12);
    EXPECT_EQ(cursor_visible, 0);
    EXPECT_EQ(cursor_mode, 4);
    EXPECT_EQ(action_armed, 0);
    EXPECT_EQ(status_label_frozen, 0);
}

}  // namespace
