// Walk steps and the path table: appending, counting, legs, turns, stops,
// placing the player and the table's end.
#include <cstdlib>
#include <string>

#include "engine/view.h"
#include "engine/window.h"
#include "platform/headless.h"
#include "scene/hooks.h"
#include "scene/player_actions.h"
#include "scene/player_tick.h"
#include "scene/room_file.h"
#include "tests/scene/walk_room.h"

namespace {

using test::step;

u16 fixed_scale = 455;
u16 fixed_depth(i16, i16) { return fixed_scale; }
u16 depth_is_row(i16, i16 y) { return static_cast<u16>(y); }
f32 shear_by_column(i16 x, i16) { return static_cast<f32>(x) / 1000.0f; }

class WalkSteps : public test::WalkRoom {
   protected:
    void SetUp() override {
        WalkRoom::SetUp();
        fill_zone(0, 0, 399, 299, 1);
        set_area(1, 1);
        fixed_scale = 455;
    }
};

// A step at scale 455 on row 200 with the fixture's frame box (20, 80, 40, 90).
WalkStep row_200(u8 facing, u8 frame, i16 x, i16 erase_x1, i16 erase_x2) {
    WalkStep s = step(1, facing, frame, x, 200);
    s.box_x1 = static_cast<i16>(x - 20);
    s.box_x2 = static_cast<i16>(x + 19);
    s.box_y1 = 120;
    s.box_y2 = 209;
    s.erase_x1 = erase_x1;
    s.erase_x2 = erase_x2;
    s.erase_y1 = 120;
    s.erase_y2 = 209;
    s.erase_width = static_cast<i16>(erase_x2 - erase_x1 + 1);
    s.height = 90;
    s.width = 40;
    s.scale = 455;
    s.shear = 0.0f;
    return s;
}

TEST_F(WalkSteps, AStraightWalkFromStandingIsBuiltStepByStep) {
    stand_at(100, 200, 4);
    walk(148, 200);
    const std::vector<WalkStep> expected = {
        row_200(4, 0, 100, 80, 119),   // the step shown when the walk starts
        row_200(4, 13, 100, 80, 119),  // the start from standing
        row_200(4, 14, 100, 80, 119),
        row_200(4, 11, 100, 80, 119),  // into the walk cycle
        row_200(3, 11, 100, 80, 119),  // the turn toward the leg, 4 -> 3 -> 2
        row_200(2, 11, 100, 80, 119),
        row_200(2, 12, 112, 80, 131),  // 48 pixels: 2 steps, 4 to end on frame 3
        row_200(2, 1, 124, 92, 143),
        row_200(2, 2, 136, 104, 155),
        row_200(2, 3, 148, 116, 167),  // the goal
        row_200(2, 15, 148, 128, 167),  // the stop after frame 3
        row_200(2, 16, 148, 128, 167),
        row_200(3, 0, 148, 128, 167),  // standing, half toward the viewer
    };
    ASSERT_EQ(Total_camino, expected.size() - 1);
    for (size_t i = 0; i < expected.size(); ++i) test::expect_same_step(path_table[i], expected[i], static_cast<int>(i));
    EXPECT_EQ(last_path_step, 12);
    EXPECT_EQ(walk_goal_x, 148);
    EXPECT_EQ(walk_origin_x, 100);
    EXPECT_EQ(path_trace_code, 19);
    EXPECT_EQ(walk_target.facing, 3);
    EXPECT_TRUE(boxes().empty());
}

TEST_F(WalkSteps, StepsTakeTheirScaleAndShearFromTheRoomHooks) {
    room_depth_hook = depth_is_row;
    room_shear_hook = shear_by_column;
    stand_at(100, 150, 4);
    walk(100, 250);
    for (const WalkStep& s : path()) {
        EXPECT_EQ(s.scale, s.y);
        EXPECT_EQ(s.shear, static_cast<f32>(s.x) / 1000.0f);
        EXPECT_EQ(s.zone, 1);
    }
    // Scale 150 at the start, 250 at the goal, mean 200: 100 / (200 x 8 / 455) = 28.4 steps.
    EXPECT_EQ(count_walk_steps(4, 100, 150, 100, 250), 28);
}

TEST_F(WalkSteps, TheBoxIsScaledAndRoundedFromTheFrameBox) {
    struct Case {
        u16 scale;
        u16 width, height;
        i16 left, top;
    } cases[] = {
        {455, 40, 90, 20, 80},
        {300, 26, 59, 13, 53},  // 26.4, 59.3, 13.2, 52.7
        {228, 20, 45, 10, 40},  // 20.04, 45.1, 10.02, 40.1
        {227, 20, 45, 10, 40},  // 19.96, 44.9, 9.98, 39.9: a remainder of 0.5 or more rounds up
        {910, 80, 180, 40, 160},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        fixed_scale = c.scale;
        room_depth_hook = fixed_depth;
        Total_camino = last_path_step = 0;
        walk_target = step(0, 2, 5, 100, 200);
        ASSERT_TRUE(append_path_step());
        const WalkStep& s = path_table[0];
        EXPECT_EQ(s.width, c.width);
        EXPECT_EQ(s.height, c.height);
        EXPECT_EQ(s.box_x1, 100 - c.left);
        EXPECT_EQ(s.box_y1, 200 - c.top);
        EXPECT_EQ(s.box_x2, 100 - c.left + c.width - 1);
        EXPECT_EQ(s.box_y2, 200 - c.top + c.height - 1);
        EXPECT_EQ(s.scale, c.scale);
    }
}

TEST_F(WalkSteps, TheEraseRectangleJoinsThePreviousBoxAndIsClippedToTheRoom) {
    struct Case {
        i16 prev_x, prev_y, x, y;
        i16 x1, y1, x2, y2, width;
    } cases[] = {
        {100, 200, 112, 200, 80, 120, 131, 209, 52},  // joined with the step before
        {112, 200, 100, 190, 80, 110, 131, 209, 52},  // the other way round
        {10, 200, 5, 200, 0, 120, 29, 209, 30},       // cut at the left edge
        {390, 200, 390, 200, 370, 120, 399, 209, 30},  // cut at the right edge
        {100, 50, 100, 50, 80, 0, 119, 59, 40},        // cut at the top
        {100, 350, 100, 350, 80, 270, 119, 299, 40},   // cut at the bottom
        {450, 200, 450, 200, 0, 0, 0, 0, 0},           // wholly right of the room
        {-30, 200, -30, 200, 0, 0, 0, 0, 0},           // wholly left of it
        {100, -100, 100, -100, 0, 0, 0, 0, 0},         // wholly above it
        {100, 400, 100, 400, 0, 0, 0, 0, 0},           // wholly below it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
        Total_camino = last_path_step = 0;
        walk_target = step(0, 2, 1, c.prev_x, c.prev_y);
        append_path_step();
        Total_camino = 1;
        walk_target = step(0, 2, 2, c.x, c.y);
        append_path_step();
        const WalkStep& s = path_table[1];
        EXPECT_EQ(s.erase_x1, c.x1);
        EXPECT_EQ(s.erase_y1, c.y1);
        EXPECT_EQ(s.erase_x2, c.x2);
        EXPECT_EQ(s.erase_y2, c.y2);
        EXPECT_EQ(s.erase_width, c.width);
    }
}

TEST(TurnTable, TurnsTheShorterWayAndHalfTurnsPassIncreasingFacings) {
    for (int from = 0; from < 8; ++from) {
        for (int to = 0; to < 8; ++to) {
            SCOPED_TRACE(::testing::Message() << from << " -> " << to);
            int d = (to - from + 8) % 8;
            int steps = d <= 4 ? d : 8 - d;
            int dir = d <= 4 ? 1 : -1;
            for (int i = 0; i < 4; ++i) {
                int expected = i < steps ? (from + dir * (i + 1) + 8) % 8 : 255;
                EXPECT_EQ(turn_table[from][to][i], expected);
            }
        }
    }
}

TEST_F(WalkSteps, TurningOnTheSpotPassesEveryFacingBetween) {
    struct Case {
        u8 from, to;
        std::vector<u8> passed;
    } cases[] = {
        {0, 4, {1, 2, 3, 4}},  // half turns go through increasing facings
        {4, 0, {5, 6, 7, 0}},
        {6, 2, {7, 0, 1, 2}},
        {1, 7, {0, 7}},  // the shorter way, down through 0
        {7, 1, {0, 1}},
        {3, 4, {4}},
        {5, 2, {4, 3, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.from) << " -> " << int(c.to));
        stand_at(100, 200, c.from);
        walk(100, 200, c.to);
        std::vector<u8> expected_facings = {c.from, c.from, c.from};
        std::vector<u8> expected_frames = {0, 13, 14};
        for (u8 f : c.passed) {
            expected_facings.push_back(f);
            expected_frames.push_back(14);
        }
        expected_facings.push_back(c.to);  // the end: standing, facing exactly as asked
        expected_frames.push_back(0);
        EXPECT_EQ(facings(), expected_facings);
        EXPECT_EQ(frames(), expected_frames);
        for (const WalkStep& s : path()) EXPECT_TRUE(s.x == 100 && s.y == 200);
        play_to_end();
        EXPECT_EQ(player_step.facing, c.to);
    }
}

TEST_F(WalkSteps, ATurnOnTheSpotToTheSameFacingOrToNoneAppendsNothing) {
    for (u8 final_facing : {u8(3), u8(255)}) {
        stand_at(100, 200, 3);
        walk(100, 200, final_facing);
        EXPECT_EQ(Total_camino, 0) << int(final_facing);
        EXPECT_EQ(path_table[0].frame, 0);
    }
}

TEST_F(WalkSteps, CountingStepsRoundsARemainderAboveOneHalfOnly) {
    struct Case {
        u8 facing;
        i16 x0, y0, x1, y1;
        u16 scale;
        u16 steps;
    } cases[] = {
        {4, 0, 0, 0, 36, 455, 4},     // 4.5 exactly: not rounded up
        {4, 0, 0, 0, 37, 455, 5},     // 4.625
        {0, 0, 40, 0, 0, 455, 5},
        {2, 0, 0, 60, 0, 455, 2},     // 2.5 at 24 pixels a step
        {6, 61, 0, 0, 0, 455, 3},     // 2.54
        {2, 0, 0, 60, 500, 455, 2},   // sideways facings count only the columns
        {4, 0, 0, 300, 36, 455, 4},   // and up or down only the rows
        {3, 0, 0, 48, 64, 455, 5},    // diagonals the straight distance: 80 / 16
        {5, 0, 0, -24, -32, 455, 2},  // 40 / 16 = 2.5
        {4, 0, 0, 0, 36, 910, 2},     // scales above 455 make longer steps
        {4, 0, 0, 0, 1, 0, 57},       // a scale of 0 counts as 1: 1 / (8 / 455) = 56.9
    };
    room_depth_hook = fixed_depth;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.facing) << " " << c.x1 << "," << c.y1 << " @" << c.scale);
        fixed_scale = c.scale;
        Total_camino = 1;
        EXPECT_EQ(count_walk_steps(c.facing, c.x0, c.y0, c.x1, c.y1), c.steps);
    }
}

TEST_F(WalkSteps, CountingStepsNeverAsksForMoreThanTheTableHolds) {
    room_depth_hook = fixed_depth;
    fixed_scale = 0;
    Total_camino = 1;
    EXPECT_EQ(count_walk_steps(2, 0, 0, 30000, 0), 1999);
    Total_camino = 1990;
    EXPECT_EQ(count_walk_steps(2, 0, 0, 30000, 0), 10);
    Total_camino = 2000;
    EXPECT_EQ(count_walk_steps(2, 0, 0, 30000, 0), 0);
}

// A walk to the right from a player shown mid-walk at frame `shown`: the
// builder goes on with shown + 2, so the cycle frame the leg would end on
// picks the rule that makes it end on 3 or 9.
TEST_F(WalkSteps, AStoppingLegIsStretchedOrShortenedToEndOnFrame3Or9) {
    struct Case {
        u8 shown;
        int walk_steps;  // steps of the leg, its end included
        std::vector<u8> stop;
    } cases[] = {
        // 120 pixels: 5 steps; the frame they end on decides.
        {9, 5, {15, 16, 0}},   // ends on 3: as counted
        {3, 5, {17, 18, 0}},   // ends on 9: as counted
        {7, 7, {15, 16, 0}},   // would end on 1: two more
        {8, 6, {15, 16, 0}},   // on 2: one more
        {10, 4, {15, 16, 0}},  // on 4: one fewer
        {11, 3, {15, 16, 0}},  // on 5: two fewer
        {12, 8, {17, 18, 0}},  // on 6: three more
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.shown));
        show_step(100, 200, 2, c.shown, 1);
        walk(220, 200);
        std::vector<u8> f = frames();
        ASSERT_EQ(f.size(), 1 + c.walk_steps + 3u);
        u8 frame = static_cast<u8>(c.shown == 11 ? 1 : c.shown == 12 ? 2 : c.shown + 2);
        for (int i = 0; i < c.walk_steps; ++i) {
            EXPECT_EQ(f[1 + i], frame) << "walk step " << i;
            frame = frame == 12 ? 1 : frame + 1;
        }
        EXPECT_EQ(std::vector<u8>(f.end() - 3, f.end()), c.stop);
        EXPECT_EQ(path_table[Total_camino].x, 220);
        EXPECT_EQ(path_table[c.walk_steps].x, 220);  // the leg's last walk step is at the goal
        EXPECT_EQ(path_table[c.walk_steps - 1].x < 220, true);
    }
}

TEST_F(WalkSteps, ShortStoppingLegsAlsoEndOnFrame3Or9) {
    // Legs of no length or of one step, from every frame of the cycle.
    for (u8 shown = 1; shown <= 12; ++shown) {
        for (i16 distance : {0, 10, 20, 30, 48}) {
            SCOPED_TRACE(::testing::Message() << "frame " << int(shown) << ", " << distance << " pixels");
            show_step(100, 200, 2, shown, 1);
            walk(static_cast<i16>(100 + distance), 200);
            std::vector<u8> f = frames();
            ASSERT_GE(f.size(), 5u);
            std::vector<u8> tail(f.end() - 4, f.end());
            EXPECT_TRUE(tail == (std::vector<u8>{3, 15, 16, 0}) || tail == (std::vector<u8>{9, 17, 18, 0}));
            EXPECT_EQ(path_table[Total_camino].x, 100 + distance);
            EXPECT_EQ(path_table[Total_camino].y, 200);
        }
    }
}

TEST_F(WalkSteps, AWalkWithoutStopEndsInTheWalkCycle) {
    stand_at(100, 200, 2);
    walk(196, 200, 255, 255);
    std::vector<u8> f = frames();
    // 13, 14, 11, then 96 / 24 = 4 steps of the cycle from 12, unadjusted.
    EXPECT_EQ(f, (std::vector<u8>{0, 13, 14, 11, 12, 1, 2, 3}));
    EXPECT_EQ(path_table[Total_camino].x, 196);
    EXPECT_EQ(path_table[Total_camino].facing, 2);  // no standing facing either
}

TEST_F(WalkSteps, ALegFacesTheWayOfItsSlopeInEighths) {
    struct Case {
        i16 x, y;
        u8 facing;
    } cases[] = {
        {300, 150, 2}, {300, 160, 2},  // below tan 10: sideways
        {300, 170, 3}, {300, 269, 3},  // up to tan 50: diagonal
        {300, 270, 4}, {200, 250, 4},  // steeper: straight down
        {300, 100, 1}, {300, 30, 0}, {200, 50, 0},
        {100, 160, 6}, {100, 200, 5}, {100, 100, 7}, {100, 30, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
        stand_at(200, 150, 4);
        walk(c.x, c.y);
        // The leg's last walk step, before the three frames of the stop.
        EXPECT_EQ(path_table[Total_camino - 3].facing, c.facing);
    }
}

TEST_F(WalkSteps, AStandingPlayerFacingSidewaysTurnsHalfTowardTheViewer) {
    struct Case {
        i16 x, y;
        u8 standing;
    } cases[] = {
        {300, 200, 3},  // walking right (2)
        {20, 200, 5},   // walking left (6)
        {200, 140, 1},  // up and right stays 1
        {100, 280, 4},  // down stays 4
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
        stand_at(100, 200, 4);
        walk(c.x, c.y);
        EXPECT_EQ(path_table[Total_camino].frame, 0);
        EXPECT_EQ(path_table[Total_camino].facing, c.standing);
        EXPECT_EQ(walk_target.facing, c.standing);
    }
}

TEST_F(WalkSteps, AWalkThatInterruptsAStartOrAStopCompletesOrUndoesItFirst) {
    struct Case {
        u8 shown;
        std::vector<u8> first;  // the frames that follow the step shown
    } cases[] = {
        {13, {11, 12}},     // a start in progress goes into the cycle
        {14, {11, 12}},
        {15, {15, 3, 4}},   // the stop after frame 3 is undone
        {16, {3, 4}},
        {17, {17, 9, 10}},  // the stop after frame 9 likewise
        {18, {9, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.shown));
        show_step(100, 200, 2, c.shown, 1);
        walk(340, 200);
        std::vector<u8> f = frames();
        ASSERT_GT(f.size(), c.first.size() + 1);
        EXPECT_EQ(std::vector<u8>(f.begin() + 1, f.begin() + 1 + c.first.size()), c.first);
    }
}

TEST_F(WalkSteps, WalkToPutsThePlayerOnThePointAndResetsTheIdleGesture) {
    fill_zone(140, 90, 160, 110, 3);
    set_area(3, 7);
    gesture_frame = 2;
    mouth_code = 20;
    gesture_kind = 1;
    gesture_running = 1;
    player_redraw_flag = blink_flag = blinking = 1;
    action_active = 1;
    redraw_request = 0;
    static u32 placing_seen;
    placing_seen = 0;
    room_render_hook = [] {
        placing_seen = placing_player;
        return 0;
    };
    walk_to(150, 100, 5, 0, -1);
    test::expect_same_step(path_table[1], [] {
        WalkStep s = step(7, 5, 0, 150, 100);
        s.box_x1 = 130, s.box_y1 = 20, s.box_x2 = 169, s.box_y2 = 109;
        s.erase_x1 = 130, s.erase_y1 = 20, s.erase_x2 = 169, s.erase_y2 = 109, s.erase_width = 40;
        s.height = 90, s.width = 40, s.scale = 455;
        return s;
    }(), 1);
    EXPECT_EQ(placing_seen, 1u);
    EXPECT_EQ(placing_player, 0u);
    EXPECT_EQ(player_walking, 0);
    EXPECT_EQ(Total_camino, path_step_index);
    EXPECT_EQ(path_step_index, 1);
    EXPECT_EQ(drawn_scroll_x, 32767);
    EXPECT_EQ(player_step.x, 150);
    EXPECT_EQ(player_step.y, 100);
    EXPECT_EQ(gesture_frame, 6);
    EXPECT_EQ(mouth_code, 0);
    EXPECT_EQ(gesture_kind, 0);
    EXPECT_EQ(gesture_running, 0);
    EXPECT_EQ(player_redraw_flag + blink_flag + blinking + action_active, 0);
    EXPECT_EQ(redraw_request, 1);

    walk_to(150, 100, 5, 0, 2);  // a zone given outright
    EXPECT_EQ(path_table[1].zone, 2);
    walk_to(-100, 580, 2, 0, -1);  // outside the room: no walk area
    EXPECT_EQ(path_table[1].zone, 0);
}

TEST_F(WalkSteps, BuildingAPathTakesMessagesButNoGameTime) {
    stand_at(20, 150, 2);
    plat::Message click;
    click.type = plat::MsgType::RightDown;
    plat::post_message(click);
    u64 before = plat::headless::virtual_ms();
    walk(380, 150);
    EXPECT_EQ(plat::headless::virtual_ms(), before);
    EXPECT_EQ(right_click_latch, 1);
    EXPECT_GT(Total_camino, 10);
}

// The walk below is 1996 steps long in a table with room for 1996 more: the
// stop frames would be entries 2000-2002.
class PathOverflow : public test::WalkRoom {
   protected:
    void SetUp() override {
        WalkRoom::SetUp();
        make_room(1300, 400);
        fill_zone(0, 0, 1299, 399, 1);
        set_area(1, 1);
        fixed_scale = 5;
        room_depth_hook = fixed_depth;
    }
};

const char* const kOverflowText =
    "Total_camino > _TAMANIO_TABLA_CAMINO\n"
    "             Total camino = 2000\n"
    "             Origen X     = 100\n"
    "             Origen Y     = 300\n"
    "             Destino X    = 1100\n"
    "             Destino Y    = 300\n"
    "             numerito ito = 17";

TEST_F(PathOverflow, TheTablesEndIsShownOnceAndTheWalkStandsOnItsLastEntry) {
    stand_at(100, 300, 2);
    walk(1100, 300);

    ASSERT_EQ(plat::headless::message_boxes().size(), 1u);
    EXPECT_EQ(plat::headless::message_boxes()[0].caption, "ERROR");
    EXPECT_EQ(plat::headless::message_boxes()[0].text, kOverflowText);
    EXPECT_EQ(plat::headless::message_boxes()[0].icon, plat::Icon::Exclamation);

    EXPECT_EQ(Total_camino, 1999);
    EXPECT_EQ(last_path_step, 1999);
    std::vector<u8> f = frames();
    EXPECT_EQ(std::vector<u8>(f.begin(), f.begin() + 4), (std::vector<u8>{0, 13, 14, 11}));
    for (int i = 1; i < 1999; ++i) {
        ASSERT_EQ(path_table[i].facing, 2) << i;
        ASSERT_EQ(path_table[i].zone, 1) << i;
        ASSERT_EQ(path_table[i].scale, 5) << i;
        if (i <= 3) {
            ASSERT_EQ(path_table[i].x, 100) << i;
        }
    }
    u8 frame = 12;
    for (int i = 4; i < 1999; ++i) {
        ASSERT_EQ(f[i], frame) << i;
        frame = frame == 12 ? 1 : frame + 1;
        // 1000 pixels in 1996 steps, evenly
        ASSERT_LE(std::abs(path_table[i].x - (100 + (i - 3) * 1000 / 1996)), 1) << i;
        ASSERT_EQ(path_table[i].y, 300);
        ASSERT_GE(path_table[i].x, path_table[i - 1].x);
    }
    // The last entry: the goal, standing (it was cycle frame 3 facing right).
    EXPECT_EQ(path_table[1999].x, 1100);
    EXPECT_EQ(path_table[1999].y, 300);
    EXPECT_EQ(path_table[1999].frame, 0);
    EXPECT_EQ(path_table[1999].facing, 3);
    EXPECT_EQ(path_table[1999].zone, 1);
    EXPECT_EQ(path_table[1999].scale, 5);

    // The next walk that reaches the end shows the message again, once; cut
    // in mid-stride a few pixels short of its goal, it stands there.
    play_to_end();
    EXPECT_EQ(player_step.frame, 0);
    walk(100, 300);
    ASSERT_EQ(plat::headless::message_boxes().size(), 2u);
    EXPECT_NE(plat::headless::message_boxes()[1].text.find("numerito ito = 14"), std::string::npos);
    EXPECT_EQ(Total_camino, 1999);
    EXPECT_NEAR(path_table[1999].x, 102, 2);
    EXPECT_EQ(path_table[1999].frame, 0);
    EXPECT_EQ(path_table[1999].facing, 5);
}

TEST_F(PathOverflow, AnAppendAtTheEndLeavesTheTableAndTheCountersAlone) {
    Total_camino = 2000;
    last_path_step = 1999;
    path_table[1999] = step(1, 2, 7, 10, 10);
    walk_target = step(1, 2, 8, 11, 10);
    EXPECT_FALSE(append_path_step());
    EXPECT_FALSE(append_path_step());
    EXPECT_EQ(plat::headless::message_boxes().size(), 1u);
    EXPECT_EQ(path_table[1999].frame, 7);
    EXPECT_EQ(Total_camino, 2000);
    EXPECT_EQ(last_path_step, 1999);
}

}  // namespace
