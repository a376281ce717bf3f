// A room set up in memory for walking: a zone map, the walk tables, the zone
// graph and hooks, and a room draw that shows the path step by step.
#pragma once

#include <initializer_list>
#include <vector>

#include "scene/walk.h"
#include "tests/support/support.h"

namespace test {

class WalkRoom : public HeadlessTest {
   protected:
    void SetUp() override;
    void TearDown() override;

    // A room of this size, all zone 0, with no walk areas and an empty graph.
    void make_room(u16 width, u16 height);
    // Zone value of every pixel of the rectangle (inclusive corners).
    void fill_zone(i32 x1, i32 y1, i32 x2, i32 y2, u8 zone);
    // Zone value -> walk area, in the table as read and in the tables in force.
    void set_area(u8 zone, u8 area);
    void add_crossing(u8 from_area, u8 to_area, u16 x, u16 y);
    void set_route(u8 from_area, u8 to_area, std::initializer_list<u8> areas);

    // The player placed at a point, standing, as a room's entry does it.
    void stand_at(i16 x, i16 y, u8 facing);
    // The player shown at a step of a walk (as while walking): Total_camino
    // names it, as the callers of a walk do.
    void show_step(i16 x, i16 y, u8 facing, u8 frame, u8 zone);
    // A walk from the step shown, by the room's walk hook.
    void walk(i16 x1, i16 y1, u8 final_facing = 255, u8 no_stop = 0);
    // Shows the rest of the walk up to its end, as the room frames do.
    void play_to_end();

    // path_table[0 .. Total_camino].
    std::vector<WalkStep> path() const;
    std::vector<u8> frames() const;
    std::vector<u8> facings() const;

    std::vector<u8> zones_;
};

// Builds a WalkStep for comparisons.
WalkStep step(u8 zone, u8 facing, u8 frame, i16 x, i16 y);
// Field by field, with the entry index in the failure message.
void expect_same_step(const WalkStep& actual, const WalkStep& expected, int index);

}  // namespace test
