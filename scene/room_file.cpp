#include "scene/room_file.h"

#include "engine/trace.h"

u8 zone_hotspot_table[256];
u16 room_width;
u16 room_height;

u8 zone_walkable_table[256];
u8 zone_walkable_table_saved[256];
u8 zone_walkable_table_initial[256];
ZoneWaypoint zone_waypoints[kWalkAreas][kWalkAreas][kCrossingPoints];
u8 zone_routes[kWalkAreas][kWalkAreas][kRouteSteps];

namespace {

bool has_crossing_points(u8 from_area, u8 to_area) {
    return zone_waypoints[from_area][to_area][0].x != kCrossingListEnd;
}

}  // namespace

bool zone_route_usable(u8 from_area, u8 to_area) {
    if (from_area >= kWalkAreas || to_area >= kWalkAreas) return false;
    if (from_area == to_area) return true;
    u8 at = from_area;
    for (int k = 0; k < kRouteSteps; ++k) {
        u8 next = zone_routes[from_area][to_area][k];
        if (next >= kWalkAreas || !has_crossing_points(at, next)) return false;
        if (next == to_area) return true;
        at = next;
    }
    return false;
}

u32 validate_zone_graph() {
    bool used[kWalkAreas] = {};
    u32 broken = 0;
    for (int zone = 0; zone < 256; ++zone) {
        u8 area = zone_walkable_table_saved[zone];
        if (area < kWalkAreas) {
            used[area] = true;
            continue;
        }
        ++broken;
        trace_line("zone graph: zone value %d names walk area %d, beyond the graph", zone, area);
    }
    for (int a = 1; a < kWalkAreas; ++a) {
        if (!used[a]) continue;
        for (int b = 1; b < kWalkAreas; ++b) {
            if (!used[b] || zone_route_usable(static_cast<u8>(a), static_cast<u8>(b))) continue;
            ++broken;
            trace_line("zone graph: no usable route from area %d to area %d", a, b);
        }
    }
    return broken;
}
u8* sprite_pool;
u32 sprite_pool_end;
u32 sprite_pool_offsets[kSpritePoolBanks];
