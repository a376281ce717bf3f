// The room resource file and the room's zone tables; the sprite pool that
// the room loaders fill with the room's banks.
#pragma once

#include "platform/types.h"

// Zone value -> hotspot 0-30 (0 = none, the floor).
extern u8 zone_hotspot_table[256];
extern u16 room_width;
extern u16 room_height;

// The room's walking data: the walk area of each zone value and the zone
// graph of the walk areas, as the room file gives them.
constexpr int kWalkAreas = 51;        // areas 1-50; entry 0 is kept but names none
constexpr int kCrossingPoints = 20;   // per pair of areas
constexpr int kRouteSteps = 49;       // areas passed on the way between two areas
constexpr u16 kCrossingListEnd = 0xFFFF;

struct ZoneWaypoint {
    u16 x, y;  // x = kCrossingListEnd ends a shorter list
};

// Zone value -> walk area 1-50 (0 = not walkable): the table in force.
extern u8 zone_walkable_table[256];
// The table as read from the room file.
extern u8 zone_walkable_table_saved[256];
// The room's current walkability, which room scripts change.
extern u8 zone_walkable_table_initial[256];
// For areas a and c: the points at which a walk crosses from a into c.
extern ZoneWaypoint zone_waypoints[kWalkAreas][kWalkAreas][kCrossingPoints];
// For start area a and target area b: the areas to pass in order, ending with b.
extern u8 zone_routes[kWalkAreas][kWalkAreas][kRouteSteps];

// Whether the route from one area to another can be walked: it names only
// walk areas, reaches its target within its entries, and every hop has a
// crossing point.
bool zone_route_usable(u8 from_area, u8 to_area);
// Checks the walking data after a room's load: the number of routes between
// two walk areas the room uses that cannot be walked, plus the zone values
// that name an area beyond the graph. Each is traced; a walk that would need
// one leaves the player standing, and such a zone value counts as not walkable.
u32 validate_zone_graph();
// The sprite pool: banks lie one after another from sprite_pool on (just
// behind the player character's banks in the engine block); bank i starts at
// sprite_pool + sprite_pool_offsets[i]; sprite_pool_end is the running end.
// Chapter B rooms record banks up to 60 and a few beyond for the effect
// banks and the second actor's frames.
constexpr int kSpritePoolBanks = 80;
extern u8* sprite_pool;
extern u32 sprite_pool_end;
extern u32 sprite_pool_offsets[kSpritePoolBanks];
