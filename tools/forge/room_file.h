// Writers of the room resource files RESOURCE.<letter><nn>: the block tables,
// the background, the zone map runs, the four zone tables, the zone graph
// and the room's banks; and the forged test room that the tests and the demo
// share.
#pragma once

#include <initializer_list>
#include <optional>
#include <vector>

#include "tools/forge/bytes.h"

namespace forge {

constexpr u32 kRoomWalkAreas = 51;
constexpr u32 kRoomCrossingPoints = 20;
constexpr u32 kRoomRouteSteps = 49;
constexpr u32 kRoomWaypointBytes = kRoomWalkAreas * kRoomWalkAreas * kRoomCrossingPoints * 4;  // 208080
constexpr u32 kRoomRouteBytes = kRoomWalkAreas * kRoomWalkAreas * kRoomRouteSteps;            // 127449

// The zone graph: for each pair of walk areas the points at which a walk
// crosses from one into the other (a list ended by x 0xFFFF) and the areas
// to pass on the way.
class ZoneGraph {
   public:
    ZoneGraph();
    void add_crossing(u8 from_area, u8 to_area, u16 x, u16 y);
    void set_route(u8 from_area, u8 to_area, std::initializer_list<u8> areas);
    // The crossing points (u16 x, u16 y each), then the routes.
    Bytes bytes() const;

   private:
    std::vector<u16> points_;  // [from][to][20] x, y pairs
    std::vector<u8> routes_;   // [from][to][49]
};

// The runs of a zone map, row by row: u8 zone value, u16 length (at most
// 65535 a run).
Bytes build_zone_runs(const std::vector<u8>& zones);

struct RoomFilePlan {
    u16 width = 0, height = 0;
    std::vector<u16> background;  // width x height RGB565, row by row
    std::vector<u8> zones;        // width x height zone values
    std::optional<Bytes> zone_runs;  // block 1 as given instead of the runs of `zones`
    u8 walk_areas[256] = {};
    u8 hotspots[256] = {};
    u8 extras[256] = {};
    u8 light_zones[256] = {};
    bool has_zone_graph = true;
    // Without zone data the file holds the background and then the banks,
    // from block 1 on (no zone map, zone tables or graph).
    bool has_zone_data = true;
    ZoneGraph graph;
    // The banks, from block 4 on (from block 3 without a zone graph); an
    // empty bank has a zero size entry.
    std::vector<Bytes> banks;
    // Entries of the block tables: at least one per block; empty ones follow.
    u32 table_entries = 0;
};

// The whole file: u32 table length, the offset and size tables, the blocks.
Bytes build_room_file(const RoomFilePlan& plan);

// The forged test room: 1688 x 600, a floor of two walk areas joined by
// crossing points, a door (hotspot 1) on the right wall and a box (hotspot 2)
// on the floor, two light zones, and banks 4-28: the occluders of the box
// (4), run lists (5, 24, 25), sprite sets with numbered frames (6, 8, 10, 12,
// 14, 16, 18, 20, 22, 26, 28; those of 6 are blended) and small data blocks
// (the odd banks 7-23 and 27).
constexpr u16 kTestRoomWidth = 1688;
constexpr u16 kTestRoomHeight = 600;
constexpr u8 kTestRoomLastBank = 28;
// Frame counts of the test room's sprite sets, by bank (0: not a sprite set).
u16 test_room_frames(u8 bank);
RoomFilePlan test_room_plan();
// The demo room (RESOURCE\\DEMO.810): the test room with a figure (hotspot
// 3, x 560-659, y 180-440) and a passage (hotspot 4, x 0-79, y 200-444) on
// the wall, not walkable, drawn in the background.
RoomFilePlan demo_room_plan();

}  // namespace forge
