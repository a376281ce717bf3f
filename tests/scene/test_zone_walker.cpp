// The zone-graph walker: walks through several walk areas, crossing points,
// broken graphs, the variant with offscreen starts, the strip snap and the
// facing toward a point.
#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/headless.h"
#include "scene/hooks.h"
#include "scene/room_file.h"
#include "tests/scene/walk_room.h"

namespace {

// Four walk areas side by side, 100 columns each: zone value = area.
class FourAreas : public test::WalkRoom {
   protected:
    void SetUp() override {
        WalkRoom::SetUp();
        build();
    }

    void build() {
        make_room(400, 100);
        for (u8 area = 1; area <= 4; ++area) {
            fill_zone((area - 1) * 100, 0, area * 100 - 1, 99, area);
            set_area(area, area);
        }
        add_crossing(1, 2, 100, 20);
        add_crossing(1, 2, 100, 80);
        add_crossing(2, 1, 99, 20);
        add_crossing(2, 1, 99, 80);
        add_crossing(2, 3, 200, 20);
        add_crossing(2, 3, 200, 50);
        add_crossing(2, 3, 200, 80);
        add_crossing(3, 2, 199, 50);
        add_crossing(3, 4, 300, 50);
        add_crossing(4, 3, 299, 50);
        for (u8 a = 1; a <= 4; ++a) {
            for (u8 b = 1; b <= 4; ++b) {
                int k = 0;
                for (int next = a; next != b;) {
                    next += b > a ? 1 : -1;
                    zone_routes[a][b][k++] = static_cast<u8>(next);
                }
            }
        }
    }

    // Where each run of steps in one walk area ends: the legs' ends.
    std::vector<std::pair<int, std::pair<int, int>>> leg_ends() const {
        std::vector<std::pair<int, std::pair<int, int>>> out;
        std::vector<WalkStep> p = path();
        for (size_t i = 1; i < p.size(); ++i)
            if (i + 1 == p.size() || p[i + 1].zone != p[i].zone) out.push_back({p[i].zone, {p[i].x, p[i].y}});
        return out;
    }
};

using Ends = std::vector<std::pair<int, std::pair<int, int>>>;

TEST_F(FourAreas, AWalkInsideOneAreaIsOneStraightLeg) {
    stand_at(20, 50, 2);
    walk(80, 60);
    EXPECT_EQ(leg_ends(), (Ends{{1, {80, 60}}}));
    for (const WalkStep& s : path()) EXPECT_EQ(s.zone, 1);
}

TEST_F(FourAreas, AWalkThroughSeveralAreasHasOneLegPerAreaAndStopsOnlyAtTheGoal) {
    stand_at(50, 70, 2);
    walk(250, 40);
    // Into area 2 at its crossing point nearest the start; into area 3 at the
    // one that keeps the way to the goal shortest.
    EXPECT_EQ(leg_ends(), (Ends{{1, {100, 80}}, {2, {200, 50}}, {3, {250, 40}}}));
    std::vector<u8> f = frames();
    EXPECT_EQ(std::vector<u8>(f.begin(), f.begin() + 4), (std::vector<u8>{0, 13, 14, 11}));
    for (size_t i = 4; i + 3 < f.size(); ++i) {
        EXPECT_GE(f[i], 1) << i;
        EXPECT_LE(f[i], 12) << i;
    }
    EXPECT_EQ(path_table[Total_camino].frame, 0);
    EXPECT_EQ(path_table[Total_camino].x, 250);

    // All four areas, with a tie at the first crossing: the point listed first.
    play_to_end();
    stand_at(50, 50, 2);
    walk(350, 50);
    EXPECT_EQ(leg_ends(), (Ends{{1, {100, 20}}, {2, {200, 20}}, {3, {300, 50}}, {4, {350, 50}}}));
}

// A step of the walk below at scale 455 with the fixture's frame box
// (20, 80, 40, 90): its box, and the erase rectangle joined with the box of
// the step before and clipped to the 400 x 100 room.
WalkStep at_full_size(u8 zone, u8 facing, u8 frame, i16 x, i16 y, const WalkStep* before) {
    WalkStep s = test::step(zone, facing, frame, x, y);
    s.box_x1 = static_cast<i16>(x - 20);
    s.box_x2 = static_cast<i16>(x + 19);
    s.box_y1 = static_cast<i16>(y - 80);
    s.box_y2 = static_cast<i16>(y + 9);
    const WalkStep& b = before ? *before : s;
    int x1 = std::min(s.box_x1, b.box_x1), x2 = std::max(s.box_x2, b.box_x2);
    s.erase_x1 = static_cast<i16>(std::max(x1, 0));
    s.erase_x2 = static_cast<i16>(std::min(x2, 399));
    s.erase_y1 = static_cast<i16>(std::max(std::min(s.box_y1, b.box_y1), i16(0)));
    s.erase_y2 = static_cast<i16>(std::min(std::max(s.box_y2, b.box_y2), i16(99)));
    s.erase_width = static_cast<i16>(s.erase_x2 - s.erase_x1 + 1);
    s.width = 40;
    s.height = 90;
    s.scale = 455;
    s.shear = 0.0f;
    return s;
}

TEST_F(FourAreas, AWalkThroughThreeAreasIsBuiltStepByStep) {
    stand_at(50, 70, 2);
    walk(250, 40);
    struct Row {
        u8 zone, facing, frame;
        i16 x, y;
    };
    const Row rows[] = {
        {1, 2, 0, 50, 70},    // the step shown
        {1, 2, 13, 50, 70},   // the start from standing
        {1, 2, 14, 50, 70},
        {1, 2, 11, 50, 70},
        {1, 3, 11, 50, 70},   // toward (100, 80), the crossing nearer the start
        {1, 3, 12, 66, 73},   // 51 pixels: 3 steps
        {1, 3, 1, 83, 76},
        {1, 3, 2, 100, 80},   // the crossing: no stop, no adjustment
        {2, 2, 3, 100, 80},   // the next leg turns 3 -> 2 -> 1 on the spot
        {2, 1, 3, 100, 80},
        {2, 1, 4, 114, 76},   // toward (200, 50), which keeps the way to the goal shortest
        {2, 1, 5, 128, 72},   // 104.4 pixels: 6.52, so 7 steps
        {2, 1, 6, 142, 68},
        {2, 1, 7, 157, 63},
        {2, 1, 8, 171, 59},
        {2, 1, 9, 185, 55},
        {2, 1, 10, 200, 50},
        {3, 1, 12, 212, 48},  // the last leg: 3 steps counted, 4 to end on frame 3
        {3, 1, 1, 225, 45},
        {3, 1, 2, 237, 43},
        {3, 1, 3, 250, 40},   // the goal
        {3, 1, 15, 250, 40},  // the stop
        {3, 1, 16, 250, 40},
        {3, 1, 0, 250, 40},   // standing; facing 1 is kept
    };
    std::vector<WalkStep> expected;
    for (const Row& r : rows)
        expected.push_back(at_full_size(r.zone, r.facing, r.frame, r.x, r.y, expected.empty() ? nullptr : &expected.back()));
    ASSERT_EQ(Total_camino, expected.size() - 1);
    for (size_t i = 0; i < expected.size(); ++i) test::expect_same_step(path_table[i], expected[i], static_cast<int>(i));
    EXPECT_EQ(path_zone, 3);
}

TEST_F(FourAreas, AWalkBackTakesTheRouteOfThatDirection) {
    stand_at(350, 50, 6);
    walk(50, 20);
    EXPECT_EQ(leg_ends(), (Ends{{4, {299, 50}}, {3, {199, 50}}, {2, {99, 20}}, {1, {50, 20}}}));
    EXPECT_EQ(path_table[Total_camino].facing, 5);
}

TEST_F(FourAreas, ACrossingPointThatIsTheGoalEndsTheWalkThere) {
    stand_at(50, 20, 2);
    walk(100, 20, 4);
    // The crossing leg itself carries the stop and the final facing; the
    // last leg, of no length, appends nothing more.
    std::vector<u8> f = frames();
    EXPECT_EQ(std::vector<u8>(f.end() - 3, f.end()), (std::vector<u8>{15, 16, 0}));
    EXPECT_EQ(path_table[Total_camino].x, 100);
    EXPECT_EQ(path_table[Total_camino].facing, 4);
    EXPECT_EQ(path_table[Total_camino].zone, 1);
}

TEST_F(FourAreas, AGoalOffTheFloorCountsAsLyingInTheStartArea) {
    fill_zone(150, 0, 160, 99, 0);
    stand_at(50, 50, 2);
    walk(155, 50);
    EXPECT_EQ(leg_ends(), (Ends{{1, {155, 50}}}));
    // Outside the room likewise, with no reading of the map there.
    stand_at(50, 50, 2);
    walk(500, 50);
    EXPECT_EQ(leg_ends(), (Ends{{1, {500, 50}}}));
}

TEST_F(FourAreas, AStartOffTheFloorTakesTheAreaOfTheStepShown) {
    fill_zone(150, 0, 160, 99, 0);
    show_step(155, 50, 2, 0, 2);
    walk(250, 50);
    EXPECT_EQ(leg_ends(), (Ends{{2, {200, 50}}, {3, {250, 50}}}));
}

TEST_F(FourAreas, EveryAreaCountsAsWalkableWhileThePathIsBuilt) {
    // The room has closed area 2 for clicks.
    zone_walkable_table_initial[2] = 0;
    std::memcpy(zone_walkable_table, zone_walkable_table_initial, sizeof zone_walkable_table);
    static u8 seen_during_build;
    seen_during_build = 0;
    room_depth_hook = [](i16, i16) -> u16 {
        seen_during_build = zone_walkable_table[2];
        return 455;
    };
    stand_at(50, 50, 2);
    walk(250, 50);
    EXPECT_EQ(seen_during_build, 2);
    EXPECT_EQ(zone_walkable_table[2], 0);
    EXPECT_EQ(leg_ends().size(), 3u);
}

TEST_F(FourAreas, CrossingPointsTiedOnDistanceGoToTheOneListedFirst) {
    struct Case {
        std::vector<std::pair<u16, u16>> list;
        i16 x, y, target_x, target_y;  // target -1: the plain search
        i16 out_x, out_y;
    } cases[] = {
        {{{100, 20}, {100, 80}}, 50, 50, -1, -1, 100, 20},
        {{{100, 80}, {100, 20}}, 50, 50, -1, -1, 100, 80},
        {{{100, 90}, {100, 20}, {100, 80}}, 50, 50, -1, -1, 100, 20},
        {{{100, 20}, {100, 80}}, 100, 50, 300, 50, 100, 20},   // sums of both distances tie too
        {{{100, 80}, {100, 20}}, 100, 50, 300, 50, 100, 80},
        {{{100, 20}, {100, 80}}, 100, 50, 300, 90, 100, 80},   // the goal breaks the tie
        {{{100, 20}}, 0, 0, -1, -1, 100, 20},                  // a list of one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.list.size() << " points from " << c.x << "," << c.y);
        for (ZoneWaypoint& point : zone_waypoints[7][8]) point = {kCrossingListEnd, kCrossingListEnd};
        for (auto [px, py] : c.list) add_crossing(7, 8, px, py);
        i16 x = c.x, y = c.y, tx = c.target_x, ty = c.target_y, ox = 0, oy = 0;
        u8 from = 7, to = 8;
        bool found = c.target_x < 0 ? find_crossing_point(&x, &y, &ox, &oy, &from, &to)
                                    : find_crossing_point_to_target(&x, &y, &tx, &ty, &ox, &oy, &from, &to);
        EXPECT_TRUE(found);
        EXPECT_EQ(ox, c.out_x);
        EXPECT_EQ(oy, c.out_y);
    }
}

TEST_F(FourAreas, ACrossingSearchWithoutPointsFindsNothing) {
    i16 x = 50, y = 50, tx = 250, ty = 50, ox = -7, oy = -7;
    u8 from = 1, to = 3, beyond = 51;
    EXPECT_FALSE(find_crossing_point(&x, &y, &ox, &oy, &from, &to));
    EXPECT_FALSE(find_crossing_point_to_target(&x, &y, &tx, &ty, &ox, &oy, &from, &to));
    EXPECT_FALSE(find_crossing_point(&x, &y, &ox, &oy, &from, &beyond));
    EXPECT_FALSE(find_crossing_point(&x, &y, &ox, &oy, &beyond, &to));
    EXPECT_EQ(ox, -7);
    EXPECT_EQ(oy, -7);
}

TEST_F(FourAreas, AWalkTheGraphCannotCarryLeavesThePlayerStanding) {
    struct Case {
        const char* fault;
        void (*spoil)();
        u32 broken_routes;
    } cases[] = {
        {"a route that never reaches its goal",
         [] { std::memset(zone_routes[1][3], 2, kRouteSteps); }, 1},
        {"a route through an area beyond the graph", [] { zone_routes[1][3][1] = 60; }, 1},
        {"an empty route", [] { std::memset(zone_routes[1][3], 0, kRouteSteps); }, 1},
        {"a hop without crossing points",
         [] { zone_waypoints[2][3][0] = {kCrossingListEnd, 0}; }, 4},  // 1-3, 1-4, 2-3, 2-4
    };
    EXPECT_EQ(validate_zone_graph(), 0u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        build();
        c.spoil();
        EXPECT_EQ(validate_zone_graph(), c.broken_routes);
        EXPECT_FALSE(zone_route_usable(1, 3));

        stand_at(50, 50, 2);
        walk(250, 50);
        EXPECT_EQ(Total_camino, 0);  // nothing to show: the player stays
        EXPECT_EQ(path_table[0].x, 50);

        // Caught in mid-stride, the player comes to a stand where it is.
        show_step(60, 50, 2, 5, 1);
        walk(250, 50);
        ASSERT_EQ(Total_camino, 1);
        EXPECT_EQ(path_table[1].x, 60);
        EXPECT_EQ(path_table[1].y, 50);
        EXPECT_EQ(path_table[1].frame, 0);
        EXPECT_EQ(path_table[1].facing, 3);
        EXPECT_TRUE(boxes().empty());
        EXPECT_EQ(std::memcmp(zone_walkable_table, zone_walkable_table_initial, 256), 0);

        // Walks that need no route still work.
        walk(20, 40);
        EXPECT_EQ(path_table[Total_camino].x, 20);
        // So do routes that avoid the fault.
        stand_at(350, 50, 6);
        walk(250, 50);
        EXPECT_EQ(path_table[Total_camino].x, 250);
    }
}

TEST_F(FourAreas, ZoneValuesNamingAreasBeyondTheGraphAreNotWalkable) {
    fill_zone(0, 0, 20, 99, 9);
    set_area(9, 77);
    EXPECT_EQ(validate_zone_graph(), 1u);
    EXPECT_EQ(walk_area_at(10, 50), 0);

    // A goal there lies in the start area: straight at it.
    stand_at(50, 50, 6);
    walk(10, 50);
    EXPECT_EQ(leg_ends(), (Ends{{1, {10, 50}}}));

    // A player whose step names such an area cannot be walked anywhere.
    show_step(10, 50, 2, 0, 77);
    walk(250, 50);
    EXPECT_EQ(Total_camino, 0);
}

// Area 1 on the left half, area 4 on the right half.
class OffscreenStarts : public test::WalkRoom {
   protected:
    void SetUp() override {
        WalkRoom::SetUp();
        make_room(1100, 600);
        fill_zone(0, 0, 549, 599, 1);
        fill_zone(550, 0, 1099, 599, 4);
        set_area(1, 1);
        set_area(4, 4);
        add_crossing(1, 4, 550, 580);
        add_crossing(4, 1, 549, 580);
        set_route(1, 4, {4});
        set_route(4, 1, {1});
    }

    std::vector<u8> zones() const {
        std::vector<u8> out;
        for (const WalkStep& s : path()) out.push_back(s.zone);
        return out;
    }
};

TEST_F(OffscreenStarts, TheTwoStartPointsLieInAreas1And4WhateverTheMapSays) {
    room_walk_hook = walk_via_zone_graph_offscreen;
    show_step(-100, 580, 2, 0, 4);
    walk(300, 580);
    std::vector<u8> z = zones();
    for (size_t i = 1; i < z.size(); ++i) EXPECT_EQ(z[i], 1) << i;
    EXPECT_EQ(path_table[Total_camino].x, 300);

    show_step(1200, 580, 6, 0, 1);
    walk(800, 580);
    z = zones();
    for (size_t i = 1; i < z.size(); ++i) EXPECT_EQ(z[i], 4) << i;
    EXPECT_EQ(path_table[Total_camino].x, 800);
}

TEST_F(OffscreenStarts, OtherStartsAndThePlainWalkerUseTheStepShown) {
    for (auto [hook, x] : {std::pair{&walk_via_zone_graph, i16(-100)},
                           std::pair{&walk_via_zone_graph_offscreen, i16(-99)}}) {
        SCOPED_TRACE(x);
        room_walk_hook = hook;
        show_step(x, 580, 2, 0, 4);
        walk(300, 580);
        // Off the picture the map says nothing: the walk starts in the step's
        // area 4 and crosses into area 1.
        std::vector<u8> z = zones();
        EXPECT_EQ(z[1], 4);
        EXPECT_EQ(z.back(), 1);
        EXPECT_EQ(path_table[Total_camino].x, 300);
    }
}

// A room's own fixed start points: each counts as its area, on the map or
// beside it; any other point takes the map's area.
void walk_with_fixed_starts(i16 x0, i16 y0, i16 x1, i16 y1, u8 facing, u8 no_stop) {
    static const FixedWalkStart starts[] = {{500, 580, 4}, {-100, 300, 1}};
    ZoneWalkOptions options;
    options.fixed_starts = starts;
    options.fixed_start_count = 2;
    walk_via_zone_graph_with(x0, y0, x1, y1, facing, no_stop, options);
}

TEST_F(OffscreenStarts, ARoomsFixedStartsTakeTheirAreasWhateverTheMapSays) {
    room_walk_hook = walk_with_fixed_starts;
    // (500, 580) lies in area 1 on the map but counts as area 4.
    show_step(500, 580, 2, 0, 1);
    walk(800, 580);
    std::vector<u8> z = zones();
    for (size_t i = 1; i < z.size(); ++i) EXPECT_EQ(z[i], 4) << i;
    // Beside the picture: area 1, though the step names 4.
    show_step(-100, 300, 2, 0, 4);
    walk(300, 300);
    z = zones();
    for (size_t i = 1; i < z.size(); ++i) EXPECT_EQ(z[i], 1) << i;
    // Another point: the map's area 1, crossing into 4.
    show_step(501, 580, 2, 0, 4);
    walk(800, 580);
    z = zones();
    EXPECT_EQ(z[1], 1);
    EXPECT_EQ(z.back(), 4);
}

class StripSnap : public test::WalkRoom {
   protected:
    void SetUp() override {
        WalkRoom::SetUp();
        make_room(1200, 600);
        set_area(5, 5);
        fill_zone(100, 300, 200, 599, 5);   // floor from row 300 down at the left end
        fill_zone(1100, 400, 1199, 599, 5);  // and from row 400 at the right end
        fill_zone(590, 100, 610, 200, 5);   // a column whose floor lies above
        player_step.x = 640;  // where a click without floor leaves the player
        player_step.y = 500;
    }
};

TEST_F(StripSnap, APointMovesOntoTheFloorOfTheStrip) {
    struct Case {
        i16 x, y, out_x, out_y;
    } cases[] = {
        {50, 100, 125, 300},     // left of the strip, down to the floor
        {1200, 100, 1111, 400},  // right of it
        {125, 400, 125, 401},    // the clicked row itself is not tested
        {125, 599, 125, 599},
        {600, 350, 600, 200},    // nothing below: back up to the nearest floor
        {600, 599, 600, 200},
        {600, 150, 600, 151},
        {700, 350, 640, 500},    // a column without floor: the player's own feet
        {700, -20, 640, 500},
        {125, -20, 125, 300},    // above the room's top edge, down onto the floor
        {150, 700, 150, 599},    // below the room's bottom edge, up onto its last row
        {-32768, 32767, 125, 599},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
        i16 x = c.x, y = c.y;
        snap_click_to_floor_x125_1111(&x, &y);
        EXPECT_EQ(x, c.out_x);
        EXPECT_EQ(y, c.out_y);
    }
}

TEST_F(StripSnap, RoomsOfOtherSizesAreReadOnlyInside) {
    make_room(1000, 700);
    set_area(5, 5);
    fill_zone(100, 300, 200, 599, 5);
    fill_zone(100, 640, 200, 660, 5);
    struct Case {
        i16 x, y, out_x, out_y;
    } cases[] = {
        {1200, 100, 640, 500},   // the strip's right end lies outside this room: no floor there
        {125, 680, 125, 660},    // below row 599 without floor: up to the nearest
        {125, 650, 125, 650},    // below row 599 on the floor: kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
        i16 x = c.x, y = c.y;
        snap_click_to_floor_x125_1111(&x, &y);
        EXPECT_EQ(x, c.out_x);
        EXPECT_EQ(y, c.out_y);
    }
}

TEST(DirectionTo, TheFacingTowardAPointIsNeverSideways) {
    struct Case {
        i16 x1, y1;
        u8 facing;
    } cases[] = {
        {0, 5, 4},   {0, -5, 0},  {0, 0, 0},    {10, 0, 3},   {10, -1, 1},  {10, -11, 1}, {10, -12, 0},
        {10, 11, 3}, {10, 12, 4}, {-10, 0, 5},  {-10, -1, 7}, {-10, -12, 0}, {-10, 11, 5}, {-10, 12, 4},
    };
    for (const Case& c : cases) EXPECT_EQ(direction_to(0, 0, c.x1, c.y1), c.facing) << c.x1 << "," << c.y1;
    for (i16 x = -20; x <= 20; ++x)
        for (i16 y = -20; y <= 20; ++y) {
            u8 f = direction_to(0, 0, x, y);
            EXPECT_TRUE(f != 2 && f != 6 && f < 8) << x << "," << y;
        }
}

}  // namespace
