// The room's zone map: one byte per room pixel (zone_map, taken with the
// engine memory), decoded from the runs the room file stores.
#pragma once

#include "engine/memory.h"
#include "platform/types.h"

// The zone map as the room file stores it: 3-byte runs of a u8 zone value and
// a u16 length, row by row; room for three bytes a pixel of the largest room.
constexpr u32 kZoneMapRleBytes = 4932000;
extern u8 zone_map_rle[kZoneMapRleBytes];
// How many bytes of zone_map_rle the room file filled.
extern u32 zone_map_rle_bytes;

// Expands zone_map_rle into zone_map, room_width x room_height bytes. Runs
// reaching past the map are cut; a map whose runs end early is filled with
// 0 after its last run.
void decode_zone_map();
// The zone value at a room point: 0 outside the room or its map.
u8 zone_value_at(i32 x, i32 y);
