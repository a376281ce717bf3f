// Building a long walk through many walk areas.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/memory.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "scene/hooks.h"
#include "scene/room_file.h"
#include "scene/walk.h"

namespace {

constexpr int kAreas = 10;
constexpr int kAreaWidth = 200;

std::vector<u8> zones;

// Smaller toward the top of the room, as rooms with depth have it.
u16 depth_by_row(i16, i16 y) { return static_cast<u16>(150 + y / 2); }

// Ten areas side by side; the crossing points alternate between the top and
// the bottom of the floor, so that every leg runs diagonally and turns.
void make_long_room() {
    room_width = kAreas * kAreaWidth;
    room_height = 600;
    zones.assign(static_cast<size_t>(room_width) * room_height, 0);
    for (int y = 0; y < room_height; ++y)
        for (int x = 0; x < room_width; ++x) zones[static_cast<size_t>(y) * room_width + x] = static_cast<u8>(1 + x / kAreaWidth);
    zone_map = zones.data();
    std::memset(zone_walkable_table, 0, 256);
    for (int area = 1; area <= kAreas; ++area) zone_walkable_table[area] = static_cast<u8>(area);
    std::memcpy(zone_walkable_table_saved, zone_walkable_table, 256);
    std::memcpy(zone_walkable_table_initial, zone_walkable_table, 256);
    std::memset(zone_waypoints, 0xFF, sizeof zone_waypoints);
    std::memset(zone_routes, 0, sizeof zone_routes);
    for (int a = 1; a <= kAreas; ++a) {
        if (a < kAreas) {
            u16 x = static_cast<u16>(a * kAreaWidth);
            u16 y = a % 2 ? 100 : 500;
            zone_waypoints[a][a + 1][0] = {x, y};
            zone_waypoints[a + 1][a][0] = {static_cast<u16>(x - 1), y};
        }
        for (int b = 1; b <= kAreas; ++b) {
            int k = 0;
            for (int next = a; next != b;) {
                next += b > a ? 1 : -1;
                zone_routes[a][b][k++] = static_cast<u8>(next);
            }
        }
    }
    room_depth_hook = depth_by_row;
    player_frame_box[0] = 60;
    player_frame_box[1] = 300;
    player_frame_box[2] = 120;
    player_frame_box[3] = 330;
}

void BM_LongMultiAreaWalk(benchmark::State& state) {
    plat::headless::reset();
    plat::Options options;
    options.backend = plat::Backend::Headless;
    options.backend_given = true;
    std::string error;
    if (!plat::init(options, &error)) state.SkipWithError(error.c_str());
    make_long_room();
    walk_to(50, 300, 2, 0, -1);
    player_step = path_table[1];
    // Every walk starts from the same standing step (a walk overwrites entry 1).
    const WalkStep standing = path_table[1];
    u32 steps = 0;
    for (auto _ : state) {
        path_table[1] = standing;
        Total_camino = 1;
        walk_via_zone_graph(50, 300, static_cast<i16>(room_width - 50), 300, 4, 0);
        steps = Total_camino;
        benchmark::DoNotOptimize(path_table[Total_camino]);
    }
    state.counters["steps"] = steps;
    state.counters["steps_per_s"] = benchmark::Counter(static_cast<double>(steps) * state.iterations(),
                                                       benchmark::Counter::kIsRate);
    zone_map = nullptr;
    plat::shutdown();
}
BENCHMARK(BM_LongMultiAreaWalk)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
