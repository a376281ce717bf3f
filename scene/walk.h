// Walking: the path table and the zone-graph walker.
#pragma once

#include "platform/types.h"

// One step of a walk: a record of this layout (35 bytes when packed, as saved
// games store it) serves the path table, the player's current step, the walk
// target and the action queue.
struct WalkStep {
    u8 zone;    // walk area of the step
    u8 facing;  // 0 up, 1 up-right, 2 right, ... 7 up-left
    u8 frame;   // 0 standing, 1-12 walk cycle, 13-14 start, 15-18 stops
    i16 x, y;   // room point of the feet
    i16 box_x1, box_y1, box_x2, box_y2;
    i16 erase_x1, erase_y1, erase_x2, erase_y2;
    i16 erase_width;
    u16 height;
    u16 width;
    u16 scale;  // 455 = 1:1
    f32 shear;  // 0.0 = upright
};

// Steps the path table holds.
constexpr u16 kPathTableSteps = 2000;

// The current walk; entry 0 is the step the walk starts from.
extern WalkStep path_table[kPathTableSteps];
// While building: the next free entry; once built: the walk's last step;
// once shown to its end: one past its last step.
extern u16 Total_camino;
// The entry appended last (its box joins the next step's erase rectangle).
extern u16 last_path_step;
// The entry shown next.
extern u16 path_step_index;
// Set while walk_to draws the placed player (no footstep effects then).
extern u32 placing_player;
// The player follows path_table.
extern u8 player_walking;
// The step the builder appends next: facing, frame, x and y.
extern WalkStep walk_target;
// Walk area written into each appended step.
extern u8 path_zone;
extern i16 walk_origin_x, walk_origin_y;
// End point of the whole walk: a leg that ends there is the last leg.
extern i16 walk_goal_x, walk_goal_y;
// Which append site ran last (shown in the overflow message).
extern u8 path_trace_code;
// The step the player shows now.
extern WalkStep player_step;
// Pixels per step at scale 455, by facing.
extern u8 step_length[8];
// For a current and a target facing: the facings a turn passes, the target
// last; 255 fills the rest.
extern const u8 turn_table[8][8][4];
// Left extent, top extent, width and height at scale 455 of every walking
// frame of the player's sprite set, around the feet point.
extern u16 player_frame_box[4];

// Appends walk_target as path_table[Total_camino], with its box and erase
// rectangle. False when the table is full: nothing was appended, and the
// first such append of a walk shows the overflow message.
bool append_path_step();
// The box of a step at its x, y and scale (from player_frame_box), and its
// erase rectangle: the box joined with the box of the step before, cut to
// the room; a rectangle wholly outside the room is empty.
void set_step_rectangles(WalkStep& step, const WalkStep& before);
// Steps of a straight leg, at most what the table can still hold.
u16 count_walk_steps(u8 facing, i16 x0, i16 y0, i16 x1, i16 y1);
// Appends the steps of one straight leg. final_facing 255 = none; no_stop
// nonzero = no stop at the end; leg_facing 255 = from the direction.
void build_path_leg(i16 x0, i16 y0, i16 x1, i16 y1, u8 final_facing, u8 no_stop, u8 leg_facing);
// Puts the player at once at a point; zone -1 = the walk area under it.
void walk_to(i16 x, i16 y, u8 facing, u8 frame, i8 zone);

// Starts a walk from the step the player shows (path_table[Total_camino]):
// it becomes entry 0 and the builder continues its walk cycle.
void begin_path_build();
// Ends a walk: Total_camino becomes the index of its last step. A walk cut
// at the table's end stands on entry 1999.
void end_path_build();

// The facing a standing player keeps: the profile facings 2 and 6 turn
// half toward the viewer.
u8 standing_facing(u8 facing);

// Walk area 1-50 under a room point; 0 for none, outside the room, or a
// value that names no walk area.
u8 walk_area_at(i16 x, i16 y);

// The default walk hook: the whole walk from one point to another through
// the room's walk areas. A walk the room's data cannot carry leaves the
// player standing.
void walk_via_zone_graph(i16 x0, i16 y0, i16 x1, i16 y1, u8 final_facing, u8 no_stop);
// The same, with two start points outside the picture: (-100, 580) lies in
// area 1, (1200, 580) in area 4.
void walk_via_zone_graph_offscreen(i16 x0, i16 y0, i16 x1, i16 y1, u8 final_facing, u8 no_stop);
// A room's own facing for each leg of a walk: it gets the area the leg runs
// in, the area it leads into (the goal's on the last leg) and whether it is
// the last leg, and answers the leg's facing (255: from its direction).
using WalkLegFacing = u8 (*)(u8 from_area, u8 to_area, bool last_leg);
// What a room's own walker does differently from the default one.
struct ZoneWalkOptions {
    WalkLegFacing leg_facing = nullptr;
    // The start and goal areas are read from the table in force, with the
    // areas the room has closed or merged, before the saved table is put in
    // for the planning.
    bool areas_before_restore = false;
    // A walk the data cannot carry (a route that never reaches the goal,
    // names an area beyond 50 or crosses where no point is listed) becomes
    // one straight leg to the goal instead of leaving the player standing.
    bool straight_leg_on_failure = false;
    // Start points that count as a walk area whatever the zone map holds
    // there (an entry's first step at or beyond the picture's edge).
    const struct FixedWalkStart* fixed_starts = nullptr;
    u8 fixed_start_count = 0;
};
struct FixedWalkStart {
    i16 x, y;
    u8 area;
};
void walk_via_zone_graph_with(i16 x0, i16 y0, i16 x1, i16 y1, u8 final_facing, u8 no_stop,
                              const ZoneWalkOptions& options);
// The default walker with the room's own facing for each leg.
void walk_via_zone_graph_with_legs(i16 x0, i16 y0, i16 x1, i16 y1, u8 final_facing, u8 no_stop,
                                   WalkLegFacing leg_facing);
// Moves a clicked point onto walkable ground, the one search every walk
// snap shares. x is held to x_min..x_max. Then y moves down one row at a
// time until the point is walkable or y reaches `bottom`: with
// `tests_clicked_row` the clicked row is tested before the first move,
// otherwise a move comes first (none at or below the bottom, so there the
// clicked row itself is tested). Unwalkable at the end, y moves up one row
// at a time, never above row 0. A column without any walkable row gives the
// player's own feet (player_step's x and y), so the walk that follows
// leaves the player standing. Every search ends within the room's rows.
void snap_onto_walkable(i16* x, i16* y, i16 x_min, i16 x_max, i16 bottom, bool tests_clicked_row);
// Moves a point onto the floor of the strip between x 125 and 1111, above
// row 599.
void snap_click_to_floor_x125_1111(i16* x, i16* y);
// The crossing point from one area into the next nearest to (x, y); false
// when the areas have no crossing point.
bool find_crossing_point(i16* x, i16* y, i16* out_x, i16* out_y, u8* from_area, u8* to_area);
// The crossing point into the target area that keeps the way to the target
// short; false when there is none.
bool find_crossing_point_to_target(i16* x, i16* y, i16* target_x, i16* target_y, i16* out_x, i16* out_y,
                                   u8* from_area, u8* to_area);
// Facing 0-7 from one point toward another; never 2 or 6.
u8 direction_to(i16 x0, i16 y0, i16 x1, i16 y1);

// Character sprite data, as the sprite set loader lays it out.
constexpr u32 kWalkBankBytes = 1800000;   // one walking bank per facing
constexpr u32 kWalkFrameRecordBytes = 32;  // u32 data offset, colour, shadow, alpha run counts
constexpr u32 kWalkFrameCodes = 19;        // frame codes 0-18 per facing
// Sets player_frame_box from the walking frames of a loaded sprite set:
// frame records [variant][facing][frame code] (32 bytes each) and the banks
// [variant][facing], kWalkBankBytes apart. False when a frame's runs reach
// past its bank (the box then covers what lies inside).
bool compute_player_frame_box(const u8* frame_records, u32 variants, const u8* walking_banks);
