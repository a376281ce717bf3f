// One frame of particle weather: update, erase, draw of every group and the
// blits, for the four groups of the widest weather room, the six groups of the
// room with the most, and for ten full groups.
#include <benchmark/benchmark.h>

#include <cstring>

#include "engine/memory.h"
#include "engine/random.h"
#include "engine/timer.h"
#include "engine/view.h"
#include "scene/particles.h"
#include "scene/room_file.h"
#include "scene/sprites.h"
#include "tools/forge/sprite_file.h"

namespace {

// Unlike one-shot set-ups, this runs for each benchmark. It sets the room size, fills the
// background and the view with the same hashed pixels, and places four disc-mask sprites of sizes
// 2, 4, 6 and 8 end to end from 14400000 bytes into the pool. Each bank records where its sprite
// starts.
bool set_up(u16 width, u16 height) {
    if (!engine_pool_base && !allocate_engine_memory()) return false;
    build_blend_tables();
    room_width = width;
    room_height = height;
    scroll_x = scroll_y = 0;
    // The size is taken as u32, so 1924 x 700 = 1346800 pixels does not overflow.
    for (u32 i = 0; i < static_cast<u32>(width) * height; ++i) {
        background_pixels[i] = static_cast<u16>(i * 2654435761u >> 11);
        room_view_picture[i] = background_pixels[i];
    }
    sprite_pool = engine_pool_base + 14400000;
    // sprite_pool_end is a byte offset from sprite_pool, advanced past each sprite copied.
    sprite_pool_end = 0;
    for (int k = 0; k < 4; ++k) {
        forge::Bytes shape = forge::disc_mask_sprite(2 + 2 * k);
        std::memcpy(sprite_pool + sprite_pool_end, shape.data(), shape.size());
        particle_sprite_banks[k] = sprite_pool + sprite_pool_end;
        sprite_pool_end += static_cast<u32>(shape.size());
    }
    return true;
}

// Sets the fields every group shares: colour 63001, level 80, and the same right edge for wrapping
// and spawning; stop_min is converted from i16 to u16.
ParticleGroup group(u8 bank, i16 density, i16 stop_min, i16 end_row, i16 right, i8 drift_min, i8 drift_max,
                    i8 fall_min, i8 fall_max) {
    ParticleGroup g{};
    g.colour = 63001;
    g.bank = bank;
    g.level = 80;
    g.density = density;
    g.stop_min = static_cast<u16>(stop_min);
    g.spawn_end_row = end_row;
    g.wrap_right = right;
    g.spawn_right = right;
    g.drift_min = drift_min, g.drift_max = drift_max, g.fall_min = fall_min, g.fall_max = fall_max;
    return g;
}

// Each pass sets the 60 ms tick flag to 2, then updates, erases, draws every group and blits, in
// that order.
void run_frames(benchmark::State& state) {
    for (auto _ : state) {
        tick_flag_60ms_f.store(2);
        update_particle_groups();
        erase_particles();
        // Groups are drawn from the highest index down to 0.
        for (int g = particle_group_count - 1; g >= 0; --g) draw_particle_group(static_cast<i8>(g));
        blit_particles();
        benchmark::ClobberMemory();
    }
}

// The widest weather room: 1756 x 620, four groups.
void BM_WeatherRoomFrame(benchmark::State& state) {
    if (!set_up(1756, 620)) return state.SkipWithError("no engine memory");
    particle_groups[0] = group(0, 30, 609, 609, 1750, -3, 3, 4, 6);
    particle_groups[1] = group(1, 100, 520, 540, 1750, -2, 2, 3, 5);
    particle_groups[2] = group(2, 130, 330, 350, 1750, -2, 2, 2, 4);
    particle_groups[3] = group(3, 240, 290, 300, 1750, -1, 1, 1, 2);
    particle_group_count = 4;
    // Seeding with 1 before spawning gives the same particles on every run.
    game_srand(1);
    spawn_particles();
    run_frames(state);
}

// The room with the most groups: 1924 x 700, six groups over x 25-1875.
void BM_SixGroupRoomFrame(benchmark::State& state) {
    if (!set_up(1924, 700)) return state.SkipWithError("no engine memory");
    struct Row {
        u8 bank, level;
        i16 density, stop_min, end_row, left, right;
        i8 drift_min, drift_max, fall_min, fall_max;
    };
    // Each row reads bank, level, density, stop_min, end_row, left, right, drift_min, drift_max,
    // fall_min, fall_max.
    const Row rows[6] = {
        {0, 70, 15, 600, 600, 50, 1875, -3, 3, 5, 9},  {0, 70, 15, 600, 600, 50, 1875, -2, 2, 4, 6},
        {1, 80, 60, 510, 580, 25, 1850, -1, 1, 2, 3},  {1, 80, 60, 510, 550, 25, 1850, -1, 1, 2, 3},
        {2, 80, 600, 145, 145, 25, 1850, -1, 1, 1, 2}, {3, 80, 1000, 10, 80, 25, 1850, -1, 1, 1, 1},
    };
    for (int g = 0; g < 6; ++g) {
        const Row& r = rows[g];
        particle_groups[g] = group(r.bank, r.density, r.stop_min, r.end_row, r.right, r.drift_min, r.drift_max,
                                   r.fall_min, r.fall_max);
        particle_groups[g].level = r.level;
        // The left edges are set here because group sets only the right ones.
        particle_groups[g].wrap_left = particle_groups[g].spawn_left = r.left;
    }
    particle_group_count = 6;
    game_srand(1);
    spawn_particles();
    run_frames(state);
}

// Capacity: ten groups of 1000 particles.
void BM_TenFullGroupsFrame(benchmark::State& state) {
    if (!set_up(1756, 620)) return state.SkipWithError("no engine memory");
    for (int g = 0; g < kParticleGroups; ++g) {
        // Spacing 30: 50 columns x 20 rows.
        particle_groups[g] = group(static_cast<u8>(g % 4), 1041, 600, 619, 1520, -2, 2, 1, 3);
    }
    particle_group_count = kParticleGroups;
    game_srand(1);
    spawn_particles();
    // The run is skipped unless every group spawned exactly kParticlesPerGroup, so only full
    // groups are measured.
    for (int g = 0; g < kParticleGroups; ++g)
        if (particle_groups[g].count != kParticlesPerGroup) return state.SkipWithError("a group is not full");
    run_frames(state);
}

}  // namespace

BENCHMARK(BM_WeatherRoomFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SixGroupRoomFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TenFullGroupsFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
