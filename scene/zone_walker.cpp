// The zone-graph walker: a walk through the room's walk areas, one straight
// leg per area passed, and the helpers the rooms' own walk hooks use.
#include <cstdlib>
#include <cstring>

#include "engine/trace.h"
#include "engine/view.h"
#include "scene/room_file.h"
#include "scene/walk.h"

namespace {

i64 squared(i64 v) { return v * v; }

// The point of a crossing list with the smallest cost; the earliest wins a tie.
template <typename Cost>
bool best_crossing_point(u8 from_area, u8 to_area, i16* out_x, i16* out_y, Cost cost) {
    // An area number at or beyond kWalkAreas has no list. A list with no points before
    // kCrossingListEnd also gives false.
    if (from_area >= kWalkAreas || to_area >= kWalkAreas) return false;
    const ZoneWaypoint* list = zone_waypoints[from_area][to_area];
    int best = -1;
    i64 best_cost = 0;
    for (int i = 0; i < kCrossingPoints && list[i].x != kCrossingListEnd; ++i) {
        i64 c = cost(list[i].x, list[i].y);
        // The strict < keeps the earliest of several points with equal cost.
        if (best < 0 || c < best_cost) {
            best = i;
            best_cost = c;
        }
    }
    if (best < 0) return false;
    *out_x = static_cast<i16>(list[best].x);
    *out_y = static_cast<i16>(list[best].y);
    return true;
}

// Leaves the player where the walk starts; a player caught in mid-stride
// comes to a stand there.
void stand_at_start() {
    const WalkStep& shown = path_table[0];
    // A standing start appends nothing, and end_path_build then leaves Total_camino at 0.
    if (shown.frame == 0) return;
    path_zone = shown.zone;
    walk_target.facing = standing_facing(shown.facing);
    walk_target.frame = 0;
    walk_target.x = shown.x;
    walk_target.y = shown.y;
    path_trace_code = 19;
    // The counters move as in push_step, and trace code 19 is the same one the leg builder gives
    // its standing step.
    if (append_path_step()) {
        last_path_step = Total_camino;
        ++Total_camino;
    }
}

void walk_through_areas(i16 x0, i16 y0, i16 x1, i16 y1, u8 final_facing, u8 no_stop, bool offscreen_starts,
                        const ZoneWalkOptions& options = {}) {
    // build_path_leg compares each leg's end with the goal to know which leg stops.
    walk_goal_x = x1;
    walk_goal_y = y1;
    walk_origin_x = x0;
    walk_origin_y = y0;
    // Fixed starts take precedence, then the two offscreen points when enabled, then the zone map.
    // A start on no area falls back to the zone of the step the player shows.
    auto start_area = [&] {
        for (u8 k = 0; k < options.fixed_start_count && options.fixed_starts; ++k)
            if (x0 == options.fixed_starts[k].x && y0 == options.fixed_starts[k].y) return options.fixed_starts[k].area;
        u8 area;
        if (offscreen_starts && x0 == -100 && y0 == 580)
            area = 1;
        else if (offscreen_starts && x0 == 1200 && y0 == 580)
            area = 4;
        else
            area = walk_area_at(x0, y0);
        return area == 0 ? player_step.zone : area;  // the player stands off the floor
    };
    u8 a = 0, b = 0;
    // This choice only decides which walkable table the start and goal areas are read from;
    // planning always uses the saved one.
    if (options.areas_before_restore) {
        a = start_area();
        b = walk_area_at(x1, y1);
    }
    // Every area the room file defines counts as walkable while the path is built.
    std::memcpy(zone_walkable_table, zone_walkable_table_saved, sizeof zone_walkable_table);
    begin_path_build();
    if (!options.areas_before_restore) {
        a = start_area();
        b = walk_area_at(x1, y1);
    }
    // A goal on no area counts as inside the start area, which gives a single straight leg.
    if (b == 0) b = a;

    if (!zone_route_usable(a, b)) {
        trace_line("walk: no route from area %u to area %u", static_cast<unsigned>(a), static_cast<unsigned>(b));
        if (options.straight_leg_on_failure) {
            path_zone = b;
            build_path_leg(x0, y0, x1, y1, final_facing, no_stop, 255);
        } else {
            stand_at_start();
        }
    } else {
        path_zone = a;
        const u8 start_area = a;
        // The route is read from the start area's row toward b, one hop per leg. Each leg ends at
        // the crossing point nearest the current point, or on the last hop at the point that
        // balances the distance to the current point against the distance to the goal.
        for (int k = 0; a != b && k < kRouteSteps; ++k) {
            u8 next = zone_routes[start_area][b][k];
            i16 cx, cy;
            bool found = next == b ? find_crossing_point_to_target(&x0, &y0, &x1, &y1, &cx, &cy, &a, &next)
                                   : find_crossing_point(&x0, &y0, &cx, &cy, &a, &next);
            if (!found) break;  // the route was checked above; this guards a change since
            // Only a crossing point that falls on the goal itself passes on the final facing and
            // the stop flag.
            bool ends_at_goal = cx == x1 && cy == y1;
            build_path_leg(x0, y0, cx, cy, ends_at_goal ? final_facing : 255, ends_at_goal ? no_stop : 255,
                           options.leg_facing ? options.leg_facing(a, next, false) : 255);
            x0 = cx;
            y0 = cy;
            a = next;
            path_zone = a;
        }
        // The last leg runs from wherever the loop left off, even after a break, to the goal
        // inside area b.
        path_zone = b;
        build_path_leg(x0, y0, x1, y1, final_facing, no_stop, options.leg_facing ? options.leg_facing(a, b, true) : 255);
    }

    end_path_build();
    // The initial table goes back in after the walk, whichever table was in force before it.
    std::memcpy(zone_walkable_table, zone_walkable_table_initial, sizeof zone_walkable_table);
}

}  // namespace

void walk_via_zone_graph(i16 x0, i16 y0, i16 x1, i16 y1, u8 final_facing, u8 no_stop) {
    walk_through_areas(x0, y0, x1, y1, final_facing, no_stop, false);
}

void walk_via_zone_graph_with_legs(i16 x0, i16 y0, i16 x1, i16 y1, u8 final_facing, u8 no_stop,
                                   WalkLegFacing leg_facing) {
    ZoneWalkOptions options;
    options.leg_facing = leg_facing;
    walk_through_areas(x0, y0, x1, y1, final_facing, no_stop, false, options);
}

void walk_via_zone_graph_offscreen(i16 x0, i16 y0, i16 x1, i16 y1, u8 final_facing, u8 no_stop) {
    walk_through_areas(x0, y0, x1, y1, final_facing, no_stop, true);
}

void walk_via_zone_graph_with(i16 x0, i16 y0, i16 x1, i16 y1, u8 final_facing, u8 no_stop,
                              const ZoneWalkOptions& options) {
    walk_through_areas(x0, y0, x1, y1, final_facing, no_stop, false, options);
}

bool find_crossing_point(i16* x, i16* y, i16* out_x, i16* out_y, u8* from_area, u8* to_area) {
    // Squared distances in i64 keep the comparison exact without a square root.
    i64 px = *x, py = *y;
    return best_crossing_point(*from_area, *to_area, out_x, out_y,
                               [&](i64 wx, i64 wy) { return squared(wx - px) + squared(wy - py); });
}

bool find_crossing_point_to_target(i16* x, i16* y, i16* target_x, i16* target_y, i16* out_x, i16* out_y,
                                   u8* from_area, u8* to_area) {
    i64 px = *x, py = *y, tx = *target_x, ty = *target_y;
    // For example, from (0, 0) toward a goal at (100, 0), the candidate (50, 10) costs 5200 and
    // (10, 0) costs 8200. The point midway is chosen although it lies farther from the start.
    return best_crossing_point(*from_area, *to_area, out_x, out_y, [&](i64 wx, i64 wy) {
        return squared(wx - px) + squared(wy - py) + squared(wx - tx) + squared(wy - ty);
    });
}

void snap_onto_walkable(i16* x, i16* y, i16 x_min, i16 x_max, i16 bottom, bool tests_clicked_row) {
    const i16 column = *x < x_min ? x_min : *x > x_max ? x_max : *x;
    // Rows outside the room are never walkable: the search may start at its
    // edge without changing where it ends.
    i32 row = *y;
    // Both clamp values lie outside the room and are never walkable, so the clamp does not change
    // where the search ends.
    if (row < -1) row = -1;
    if (row > room_height) row = room_height;
    auto walkable = [&](i32 r) { return walk_area_at(column, static_cast<i16>(r)) != 0; };
    // For example, with bottom 599 and a click on row 599 the move is skipped, and row 599 itself
    // is tested.
    if (!tests_clicked_row && row < bottom) ++row;
    while (!walkable(row) && row < bottom) ++row;
    if (!walkable(row)) {
        while (row > 0 && !walkable(row)) --row;
        if (!walkable(row)) {
            // No floor anywhere in the column.
            *x = player_step.x;
            *y = player_step.y;
            return;
        }
    }
    *x = column;
    *y = static_cast<i16>(row);
}

void snap_click_to_floor_x125_1111(i16* x, i16* y) { snap_onto_walkable(x, y, 125, 1111, 599, false); }

u8 direction_to(i16 x0, i16 y0, i16 x1, i16 y1) {
    // This works like leg_facing_of with only the 50-degree limit and no horizontal band: a level
    // leg to the right gives 3 and one to the left gives 5.
    if (x1 == x0) return y1 > y0 ? 4 : 0;
    f64 ratio = static_cast<f64>(std::abs(y1 - y0)) / static_cast<f64>(std::abs(x1 - x0));
    bool steep = ratio > 1.191754;
    if (x1 > x0) return y1 < y0 ? (steep ? 0 : 1) : (steep ? 4 : 3);
    return y1 < y0 ? (steep ? 0 : 7) : (steep ? 4 : 5);
}
