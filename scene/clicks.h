// Click resolution: the room's hotspot tables, the pointer mode and the
// requests of the top band.
#pragma once

#include <atomic>

#include "platform/types.h"

struct HotspotAction {
    u16 slot;           // index into handler_table
    u16 approach_mode;  // 0, 1, 2, 3 or 65535
};

struct RoomPoint {
    i16 x, y;
};

constexpr int kHotspots = 31;
constexpr int kObjects = 81;

extern u8 hotspot_verb[kHotspots];
extern u8 hotspot_label_mode[kHotspots];
extern u8 hotspot_exit_direction[kHotspots];
extern u8 hotspot_quick_exit[kHotspots];
extern u8 hotspot_facing[kHotspots];
extern RoomPoint hotspot_walk_points[kHotspots];
extern RoomPoint hotspot_face_points[kHotspots];
extern HotspotAction hotspot_actions[kHotspots][6];
extern HotspotAction item_hotspot_actions[kObjects][kHotspots];

extern u8 inventory_request;
extern u8 options_request;
extern u32 help_request;
extern u8 cursor_hotspot;
extern u8 cursor_mode;
// Object in hand (0 = none); the timer reads it to hold the pointer animation.
extern std::atomic<u8> held_object;
