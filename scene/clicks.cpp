#include "scene/clicks.h"

u8 hotspot_verb[kHotspots];
u8 hotspot_label_mode[kHotspots];
u8 hotspot_exit_direction[kHotspots];
u8 hotspot_quick_exit[kHotspots];
u8 hotspot_facing[kHotspots];
RoomPoint hotspot_walk_points[kHotspots];
RoomPoint hotspot_face_points[kHotspots];
HotspotAction hotspot_actions[kHotspots][6];
HotspotAction item_hotspot_actions[kObjects][kHotspots];

u8 inventory_request;
u8 options_request;
u32 help_request;
u8 cursor_hotspot;
u8 cursor_mode;
std::atomic<u8> held_object{0};
