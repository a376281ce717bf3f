// The zone-graph checks and the walkers over arbitrary walking data.
//
// Input (missing bytes read as 0):
//   0      u8   room width  = 16 + 4 x value
//   1      u8   room height = 8 + 2 x value
//   2-17   u8   walk area of zone values 0-15 (any value)
//   18-33  u8   zone value of each cell of a 4 x 4 grid over the room
//   34-41  i16  start x, start y, goal x, goal y
//   42-46  u8   final facing, no-stop, frame, facing and walk area of the step shown
//   47-48  u16  scale the depth hook answers
//   then records: u8 tag, u8 from area, u8 to area (both taken modulo 51);
//     an even tag: up to 49 route bytes follow;
//     an odd tag: (tag >> 1) % 21 crossing points follow, u16 x and u16 y each.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/memory.h"
#include "engine/window.h"
#include "platform/headless.h"
#include "platform/little_endian.h"
#include "platform/platform.h"
#include "scene/hooks.h"
#include "scene/room_file.h"
#include "scene/walk.h"

namespace {

struct Input {
    const uint8_t* data;
    size_t size;
    u8 u8_at(size_t at) const { return le::Reader(data, size).u8_at(at); }
    u16 u16_at(size_t at) const { return le::Reader(data, size).u16_at(at); }
};

u16 scale_answer = 455;
u16 fuzz_depth(i16, i16) { return scale_answer; }

std::vector<u8> zones;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    plat::headless::reset();
    plat::Options options;
    options.backend = plat::Backend::Headless;
    options.backend_given = true;
    std::string error;
    if (!plat::init(options, &error)) __builtin_trap();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input in{data, size};
    plat::headless::clear_message_boxes();
    reset_room_hooks();
    scale_answer = in.u16_at(47);
    room_depth_hook = fuzz_depth;
    player_frame_box[0] = 20;
    player_frame_box[1] = 80;
    player_frame_box[2] = 40;
    player_frame_box[3] = 90;

    room_width = static_cast<u16>(16 + 4 * in.u8_at(0));
    room_height = static_cast<u16>(8 + 2 * in.u8_at(1));
    zones.assign(static_cast<size_t>(room_width) * room_height, 0);
    for (int y = 0; y < room_height; ++y) {
        u8* row = zones.data() + static_cast<size_t>(y) * room_width;
        for (int cell = 0; cell < 4; ++cell) {
            int from = cell * room_width / 4, to = (cell + 1) * room_width / 4;
            std::memset(row + from, in.u8_at(18 + (y * 4 / room_height) * 4 + cell), to - from);
        }
    }
    zone_map = zones.data();

    std::memset(zone_walkable_table_saved, 0, sizeof zone_walkable_table_saved);
    for (int zone = 0; zone < 16; ++zone) zone_walkable_table_saved[zone] = in.u8_at(2 + zone);
    std::memcpy(zone_walkable_table_initial, zone_walkable_table_saved, 256);
    std::memcpy(zone_walkable_table, zone_walkable_table_saved, 256);
    std::memset(zone_routes, 0, sizeof zone_routes);
    std::memset(zone_waypoints, 0xFF, sizeof zone_waypoints);

    for (size_t pos = 49; pos + 3 <= size;) {
        u8 tag = data[pos], from = data[pos + 1] % kWalkAreas, to = data[pos + 2] % kWalkAreas;
        pos += 3;
        if (tag % 2 == 0) {
            for (int k = 0; k < kRouteSteps && pos < size; ++k) zone_routes[from][to][k] = data[pos++];
        } else {
            int count = (tag >> 1) % (kCrossingPoints + 1);
            for (int i = 0; i < count && pos + 4 <= size; ++i, pos += 4)
                zone_waypoints[from][to][i] = {in.u16_at(pos), in.u16_at(pos + 2)};
        }
    }

    validate_zone_graph();

    auto i16_at = [&](size_t at) { return static_cast<i16>(in.u16_at(at)); };
    i16 x0 = i16_at(34), y0 = i16_at(36), x1 = i16_at(38), y1 = i16_at(40);
    for (RoomWalkHook walker : {walk_via_zone_graph, walk_via_zone_graph_offscreen}) {
        path_zone = in.u8_at(46);
        walk_target = WalkStep{};
        walk_target.frame = in.u8_at(44);
        walk_target.facing = in.u8_at(45);
        walk_target.x = x0;
        walk_target.y = y0;
        last_path_step = Total_camino = 1;
        append_path_step();
        player_step = path_table[1];
        walker(x0, y0, x1, y1, in.u8_at(42), in.u8_at(43));
        if (Total_camino >= kPathTableSteps) __builtin_trap();
        if (plat::headless::message_boxes().size() > 1) __builtin_trap();  // once per walk at most
        plat::headless::clear_message_boxes();
    }

    i16 sx = x1, sy = y1;
    snap_click_to_floor_x125_1111(&sx, &sy);
    // A column without floor leaves the player where they stand.
    bool kept_player = sx == player_step.x && sy == player_step.y;
    if (!kept_player && (sx < 125 || sx > 1111)) __builtin_trap();
    direction_to(x0, y0, x1, y1);
    zone_map = nullptr;
    return 0;
}
