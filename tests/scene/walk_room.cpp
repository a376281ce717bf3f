/*
 * Builds an in-memory room for walk tests on top of HeadlessTest. SetUp installs show_next_step as
 * the room draw hook, sets the player frame box and makes a 400x300 room. The helpers then paint
 * zones into zones_, map zones to walk areas, and add crossings and routes between areas. stand_at
 * and show_step place the player, walk runs the room's walk hook from the step shown, and
 * play_to_end calls the draw hook until the path is used up. path, frames and facings read
 * path_table[0..Total_camino] back for comparison with step and expect_same_step.
 */
#include "tests/scene/walk_room.h"

#include <cstring>

#include "engine/memory.h"
#include "scene/hooks.h"
#include "scene/player_tick.h"
#include "scene/room_file.h"

namespace test {

namespace {

// The room draw's part in walking: while walking it shows the step at
// path_step_index and moves on; standing, the step before it.
int show_next_step() {
    if (player_walking) {
        player_step = path_table[path_step_index];
        ++path_step_index;
    } else if (path_step_index > 0) {
        // Standing with path_step_index 0 leaves player_step unchanged, so path_table is never
        // read below entry 0.
        player_step = path_table[path_step_index - 1];
    }
    return 0;
}

}  // namespace

void WalkRoom::SetUp() {
    HeadlessTest::SetUp();
    reset_room_hooks();
    // Installed after the reset, so every room draw in these tests advances through the path
    // instead of drawing.
    room_render_hook = show_next_step;
    player_frame_box[0] = 20;
    player_frame_box[1] = 80;
    player_frame_box[2] = 40;
    player_frame_box[3] = 90;
    // Default room size; a test can call make_room again to start over with another size.
    make_room(400, 300);
}

void WalkRoom::TearDown() {
    // zone_map points into zones_, so it is cleared here before the fixture and its vector are
    // destroyed.
    zone_map = nullptr;
    HeadlessTest::TearDown();
}

void WalkRoom::make_room(u16 width, u16 height) {
    room_width = width;
    room_height = height;
    // The product is taken in size_t so large rooms do not overflow u16; 400x300 gives 120000
    // pixels, all zone 0.
    zones_.assign(static_cast<size_t>(width) * height, 0);
    // zone_map aliases the vector's storage; only make_room resizes zones_, and it re-points
    // zone_map each time.
    zone_map = zones_.data();
    // All three area tables are zeroed together, so no zone is walkable until set_area names it.
    std::memset(zone_walkable_table, 0, sizeof zone_walkable_table);
    std::memset(zone_walkable_table_saved, 0, sizeof zone_walkable_table_saved);
    std::memset(zone_walkable_table_initial, 0, sizeof zone_walkable_table_initial);
    std::memset(zone_routes, 0, sizeof zone_routes);
    // Both coordinates of every waypoint slot get kCrossingListEnd, which marks each list empty
    // for add_crossing.
    for (auto& to : zone_waypoints)
        for (auto& list : to)
            for (ZoneWaypoint& point : list) point = {kCrossingListEnd, kCrossingListEnd};
}

void WalkRoom::fill_zone(i32 x1, i32 y1, i32 x2, i32 y2, u8 zone) {
    // The index is y * room_width + x; in a 400-wide room, pixel (10, 2) is element 810. Corners
    // are not clipped, so the rectangle must lie inside the room.
    for (i32 y = y1; y <= y2; ++y)
        for (i32 x = x1; x <= x2; ++x) zones_[static_cast<size_t>(y) * room_width + x] = zone;
}

void WalkRoom::set_area(u8 zone, u8 area) {
    // The same area goes into the active table and both copies, so restoring either copy keeps the
    // mapping.
    zone_walkable_table[zone] = zone_walkable_table_saved[zone] = zone_walkable_table_initial[zone] = area;
}

void WalkRoom::add_crossing(u8 from_area, u8 to_area, u16 x, u16 y) {
    for (ZoneWaypoint& point : zone_waypoints[from_area][to_area]) {
        // A slot is free only while its x is the end marker, so crossings fill the list in the
        // order they are added.
        if (point.x != kCrossingListEnd) continue;
        point = {x, y};
        return;
    }
    // Reached only when every slot of the list is taken; the failure is non-fatal and the crossing
    // is dropped.
    ADD_FAILURE() << "crossing list full";
}

void WalkRoom::set_route(u8 from_area, u8 to_area, std::initializer_list<u8> areas) {
    // Areas are written from index 0 in order; later slots keep their earlier values, which are
    // zero after make_room.
    int k = 0;
    for (u8 area : areas) zone_routes[from_area][to_area][k++] = area;
}

void WalkRoom::stand_at(i16 x, i16 y, u8 facing) {
    walk_to(x, y, facing, 0, -1);
}

void WalkRoom::show_step(i16 x, i16 y, u8 facing, u8 frame, u8 zone) {
    path_zone = zone;
    walk_target.facing = facing;
    walk_target.frame = frame;
    walk_target.x = x;
    walk_target.y = y;
    last_path_step = Total_camino = 1;
    append_path_step();
    player_step = path_table[1];
    // The walking draw shows path_table[index] and then increments, so index 2 means entry 1 has
    // just been shown.
    path_step_index = 2;
    player_walking = 1;
}

void WalkRoom::walk(i16 x1, i16 y1, u8 final_facing, u8 no_stop) {
    // The step shown: one before path_step_index while walking, else one
    // before the end of the walk shown.
    Total_camino = player_walking ? path_step_index - 1 : Total_camino - 1;
    // The walk hook starts from the shown step's point, so the new path begins where the player is
    // drawn.
    room_walk_hook(player_step.x, player_step.y, x1, y1, final_facing, no_stop);
    // The next draw shows path_table[1], the first step of the new path.
    path_step_index = 1;
    player_walking = 1;
}

void WalkRoom::play_to_end() {
    while (path_step_index <= Total_camino) room_render_hook();
    // A standing walk() then takes Total_camino - 1, which is the last entry shown, as its start.
    Total_camino = path_step_index;
    player_walking = 0;
}

std::vector<WalkStep> WalkRoom::path() const {
    // The end is inclusive, so the vector holds Total_camino + 1 entries.
    return std::vector<WalkStep>(path_table, path_table + Total_camino + 1);
}

std::vector<u8> WalkRoom::frames() const {
    std::vector<u8> out;
    // One frame per path entry, in path order.
    for (const WalkStep& s : path()) out.push_back(s.frame);
    return out;
}

std::vector<u8> WalkRoom::facings() const {
    std::vector<u8> out;
    for (const WalkStep& s : path()) out.push_back(s.facing);
    return out;
}

WalkStep step(u8 zone, u8 facing, u8 frame, i16 x, i16 y) {
    // Value-initialised, so the box, erase, size, scale and shear fields are zero, and
    // expect_same_step compares them as zero.
    WalkStep s{};
    s.zone = zone;
    s.facing = facing;
    s.frame = frame;
    s.x = x;
    s.y = y;
    return s;
}

void expect_same_step(const WalkStep& a, const WalkStep& e, int index) {
    // The index is attached to every failure reported in this call.
    SCOPED_TRACE(::testing::Message() << "path entry " << index);
    // EXPECT rather than ASSERT, so every mismatched field of the entry is reported.
    EXPECT_EQ(a.zone, e.zone);
    EXPECT_EQ(a.facing, e.facing);
    EXPECT_EQ(a.frame, e.frame);
    EXPECT_EQ(a.x, e.x);
    EXPECT_EQ(a.y, e.y);
    EXPECT_EQ(a.box_x1, e.box_x1);
    EXPECT_EQ(a.box_y1, e.box_y1);
    EXPECT_EQ(a.box_x2, e.box_x2);
    EXPECT_EQ(a.box_y2, e.box_y2);
    EXPECT_EQ(a.erase_x1, e.erase_x1);
    EXPECT_EQ(a.erase_y1, e.erase_y1);
    EXPECT_EQ(a.erase_x2, e.erase_x2);
    EXPECT_EQ(a.erase_y2, e.erase_y2);
    EXPECT_EQ(a.erase_width, e.erase_width);
    EXPECT_EQ(a.height, e.height);
    EXPECT_EQ(a.width, e.width);
    EXPECT_EQ(a.scale, e.scale);
    EXPECT_EQ(a.shear, e.shear);
}

}  // namespace test
