// The input script's lines that ask the game: a hotspot's point in a
// scrolled view, and a whole visit scripted with idle, until and @H, whose
// clicks come only when the game waits for them.
#include <string>
#include <vector>

#include "game/script_hooks.h"
#include "engine/game_state.h"
#include "engine/present.h"
#include "engine/window.h"
#include "engine/trace.h"
#include "platform/headless.h"
#include "scene/clicks.h"
#include "scene/hooks.h"
#include "scene/room_file.h"
#include "engine/view.h"
#include "tests/scene/play_room.h"

namespace {

class HotspotPoint : public test::WalkRoom {};

TEST_F(HotspotPoint, IsTheVisiblePointNearestTheCentreOfTheVisiblePart) {
    // A door in a wide room, as the demo room has it.
    make_room(1688, 600);
    fill_zone(1500, 200, 1599, 444, 5);
    zone_hotspot_table[5] = 1;
    struct Case {
        i16 scroll;
        bool found;
        i16 x, y;
    } cases[] = {
        // Whole: its centre is at x 885.5; of the two nearest, the first.
        {664, true, 885, 406},
        // Cut by the right edge: the middle of what shows.
        {500, true, 1011, 406},
        // Beyond the right edge.
        {0, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scroll);
        scroll_x = c.scroll;
        i16 x = 0, y = 0;
        ASSERT_EQ(hotspot_screen_point(1, &x, &y), c.found);
        if (!c.found) continue;
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(hotspot_at_screen(x, y, nullptr, nullptr), 1);
    }
    // A hole in the middle: the nearest point of the hotspot instead.
    scroll_x = 664;
    fill_zone(1540, 300, 1560, 340, 0);
    i16 x = 0, y = 0;
    ASSERT_TRUE(hotspot_screen_point(1, &x, &y));
    EXPECT_EQ(hotspot_at_screen(x, y, nullptr, nullptr), 1);
    EXPECT_EQ(y, 406);
    EXPECT_EQ(x, 875);
}

TEST_F(HotspotPoint, AScriptClickAtAHotspotLandsOnItInTheScrolledView) {
    make_room(1688, 600);
    fill_zone(1500, 200, 1599, 444, 5);
    zone_hotspot_table[5] = 1;
    scroll_x = 664;
    install_script_hooks();
    std::string error;
    ASSERT_TRUE(plat::headless::load_script_text("click @1\n", &error)) << error;
    plat::Message m;
    ASSERT_TRUE(plat::take_message(&m));
    EXPECT_EQ(m.type, plat::MsgType::MouseMove);
    EXPECT_EQ(m.x, 885);
    EXPECT_EQ(m.y, 406);
    ASSERT_TRUE(plat::take_message(&m));
    EXPECT_EQ(m.type, plat::MsgType::LeftDown);
}

class ScriptedVisit : public test::PlayRoom {
   protected:
    void SetUp() override {
        PlayRoom::SetUp();
        ASSERT_TRUE(trace_open((dir_ / "trace.txt").c_str()));
        install_script_hooks();
        room_main_running = 1;
    }
    void TearDown() override {
        room_main_running = 0;
        trace_close();
        PlayRoom::TearDown();
    }
    std::string trace() {
        auto bytes = test::read_file(dir_ / "trace.txt");
        return std::string(bytes.begin(), bytes.end());
    }
};

TEST_F(ScriptedVisit, ClicksComeWhenTheGameWaitsForThem) {
    handler_table[test::kLeave] = [] {
        test::record_handler(test::kLeave);
        room_id = 1062;
    };
    // Without the idle line the door's click would come while the player
    // still walks to the statue, and cut the take short.
    std::string error;
    ASSERT_TRUE(plat::headless::load_script_text("idle 500\n"
                                                 "click @1\n"
                                                 "idle 3000\n"  // the walk to the statue and the take
                                                 "move @2\n"  // the exit pointer first
                                                 "wait 30\n"
                                                 "click @2\n"
                                                 "until 3000 handler 303\n"
                                                 "click @9\n"
                                                 "until 5 handler 999\n",
                                                 &error))
        << error;
    u64 end = plat::ticks_ms() + 60000;
    while (room_id == 1052 && plat::ticks_ms() < end) {
        room_frame();
        pump_frame();
    }
    EXPECT_EQ(called_slots(), (std::vector<u16>{test::kTakeStatue, test::kLeave}));
    EXPECT_EQ(room_id, 1062) << trace();
    // The lines after the leave: a hotspot the room lacks, then a bound reached.
    plat::headless::advance_ticks(10);
    std::string t = trace();
    EXPECT_NE(t.find("handler 302\n"), std::string::npos) << t;
    EXPECT_NE(t.find("script miss 8 @9\n"), std::string::npos) << t;
    EXPECT_NE(t.find("script timeout 9\n"), std::string::npos) << t;
    EXPECT_EQ(t.find("script timeout 3\n"), std::string::npos) << t;
    EXPECT_EQ(t.find("script timeout 7\n"), std::string::npos) << t;
}

}  // namespace

namespace {

// The game waits for input only when nothing is still to come of the last
// click: a click put off while the player was busy keeps an idle line waiting.
TEST_F(ScriptedVisit, AClickPutOffWhileThePlayerWasBusyIsNotIdle) {
    cursor_visible = 1;
    deferred_click = 0;
    const bool before = game_waits_for_input();
    ASSERT_TRUE(before);
    deferred_click = 1;
    EXPECT_FALSE(game_waits_for_input());
    deferred_click = 0;
    EXPECT_EQ(game_waits_for_input(), before);
}

}  // namespace
