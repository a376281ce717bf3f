/*
 * Expands the room file's run-length zone map into zone_map, one byte per pixel, and reads single
 * values from it. Both the reads and the writes stay within the fixed buffer sizes.
 */
#include "scene/zone_map.h"

#include <cstring>

#include "engine/memory.h"
#include "engine/view.h"
#include "platform/little_endian.h"

u8 zone_map_rle[kZoneMapRleBytes];
u32 zone_map_rle_bytes;

void decode_zone_map() {
    if (!zone_map) return;
    u64 total = static_cast<u64>(room_width) * room_height;
    if (total > kZoneMapBytes) total = kZoneMapBytes;
    u32 end = zone_map_rle_bytes < kZoneMapRleBytes ? zone_map_rle_bytes : kZoneMapRleBytes;
    u64 written = 0;
    le::Reader runs(zone_map_rle, end);
    // Each run is a value byte and a u16 count. For example, the runs (5, 100) and (0, 20) write
    // 100 fives and then 20 zeros. A trailing run of fewer than three bytes is ignored.
    for (u32 at = 0; written < total && at + 3 <= end; at += 3) {
        u64 count = runs.u16_at(at + 1);
        if (count > total - written) count = total - written;
        std::memset(zone_map + written, runs.u8_at(at), count);
        written += count;
    }
    if (written < total) std::memset(zone_map + written, 0, total - written);
}

u8 zone_value_at(i32 x, i32 y) {
    if (!zone_map || x < 0 || y < 0 || x >= room_width || y >= room_height) return 0;
    // The product is taken in u32 from coordinates already checked against the room's size.
    u32 index = static_cast<u32>(y) * room_width + static_cast<u32>(x);
    // The map was taken with a fixed size; a room said to be larger reads 0 beyond it.
    if (index >= kZoneMapBytes) return 0;
    return zone_map[index];
}
