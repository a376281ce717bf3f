// A small forged room for the room-file tests: 40 x 20, zone 1 (walk area
// 1) on the left, zone 2 (walk area 2, hotspot 3) on the right, crossings
// between them at row 10.
#pragma once

#include "platform/types.h"
#include "tools/forge/room_file.h"

namespace test {

constexpr u16 kSmallRoomWidth = 40;
constexpr u16 kSmallRoomHeight = 20;

inline forge::RoomFilePlan small_room_plan(u16 (*pixel)(int x, int y)) {
    forge::RoomFilePlan plan;
    plan.width = kSmallRoomWidth;
    plan.height = kSmallRoomHeight;
    for (int y = 0; y < kSmallRoomHeight; ++y)
        for (int x = 0; x < kSmallRoomWidth; ++x) {
            plan.background.push_back(pixel(x, y));
            plan.zones.push_back(x < kSmallRoomWidth / 2 ? 1 : 2);
        }
    plan.walk_areas[1] = 1;
    plan.walk_areas[2] = 2;
    plan.hotspots[2] = 3;
    plan.graph.add_crossing(1, 2, 19, 10);
    plan.graph.add_crossing(2, 1, 20, 10);
    plan.graph.set_route(1, 2, {2});
    plan.graph.set_route(2, 1, {1});
    return plan;
}

// A block of `bytes` counting up from `seed`.
inline forge::Bytes counting_bytes(u32 bytes, u8 seed) {
    forge::Bytes b(bytes);
    for (u32 i = 0; i < bytes; ++i) b[i] = static_cast<u8>(seed + i);
    return b;
}

}  // namespace test
