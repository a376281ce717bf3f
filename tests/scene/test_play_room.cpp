// A whole visit of the room played headless: a script moves and clicks the
// mouse, the room's frame loop runs on virtual time, the player walks to the
// statue and takes it once, then leaves through the door.
#include <string>

#include "engine/startup.h"
#include "engine/window.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "scene/cursor.h"
#include "scene/hooks.h"
#include "scene/player_tick.h"
#include "scene/status_line.h"
#include "scene/walk.h"
#include "tests/scene/play_room.h"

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

}  // namespace
