// One whole draw of the forged player figure (decode, scale, composite),
// tinted and shadowed, into a 1024 x 600 room picture: smooth at the largest
// scale, at 455 (the copy), 454 (bilinear) and 150 (box filter), fast at 455
// and 300, smooth sheared; beside a plain copy of a 600 x 485 plane.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "engine/archive.h"
#include "engine/memory.h"
#include "engine/view.h"
#include "scene/character_sprites.h"
#include "scene/player_draw.h"
#include "scene/player_scale.h"
#include "scene/player_tick.h"
#include "scene/room_file.h"
#include "scene/services.h"
#include "scene/sprites.h"
#include "scene/walk.h"
#include "tools/forge/player_figure.h"

namespace {

// Runs once per process. It sets up a 1024 x 600 room whose every pixel is in zone 1, gives zone 1
// light index 1 with four tints and shadow colour 0x2145, and loads one forged standing frame with
// its palette.
bool set_up() {
    static bool done = false;
    if (done) return true;
    if (!allocate_engine_memory()) return false;
    build_blend_tables();
    build_scaling_steps();
    room_width = 1024;
    room_height = 600;
    scroll_x = scroll_y = 0;
    for (u32 i = 0; i < 1024u * 600u; ++i) {
        background_pixels[i] = static_cast<u16>(i * 2654435761u >> 11);
        room_view_picture[i] = background_pixels[i];
        zone_map[i] = 1;
    }
    light_zone_table[1] = 1;
    light_tints[1][0] = 80, light_tints[1][1] = 85, light_tints[1][2] = 90, light_tints[1][3] = 80;
    zone_shadow_colours[1] = 0x2145;
    // The figure standing, facing the viewer.
    forge::Bytes bank;
    // The frame's bytes go into the walking bank at 4 * kWalkingBankBytes, and its 32-byte record
    // into character_frames[0] at (4 * 19) * 32 = 2432 bytes.
    forge::Bytes record = forge::append_figure_frame(bank, forge::figure_walking_image(4, 0), true);
    std::memcpy(player_banks + 4 * kWalkingBankBytes, bank.data(), bank.size());
    std::memcpy(character_frames[0] + (4 * 19) * 32, record.data(), 32);
    for (u32 i = 0; i < 64; ++i) player_palettes[0][i] = forge::figure_colour(0, i);
    player_palette_counts[0] = 64;
    last_sprite_set = 1;
    player_variant = 0;
    // Fills player_frame_box, which place reads to size and position the figure.
    compute_player_frame_box(&character_frames[0][0], 1, player_banks);
    done = true;
    return true;
}

// Scales the frame box by scale / 455, rounding halves up: at scale 300 a box width of 100 gives
// 65.93, which becomes 66. The figure stands at x 512 on the bottom row 599.
void place(u16 scale, f32 shear) {
    auto scaled = [scale](u32 v) {
        f32 f = static_cast<f32>(scale * v) * (1.0f / 455.0f);
        i32 whole = static_cast<i32>(f);
        return f - static_cast<f32>(whole) >= 0.5f ? whole + 1 : whole;
    };
    WalkStep& s = player_step;
    s = {};
    s.facing = 4;
    s.x = 512;
    s.y = 599;
    s.scale = scale;
    s.shear = shear;
    s.width = static_cast<u16>(scaled(player_frame_box[2]));
    s.height = static_cast<u16>(scaled(player_frame_box[3]));
    s.box_x1 = static_cast<i16>(s.x - scaled(player_frame_box[0]));
    s.box_y1 = static_cast<i16>(s.y - scaled(player_frame_box[1]));
}

void BM_DrawPlayer(benchmark::State& state, u16 scale, bool smooth, f32 shear) {
    if (!set_up()) {
        state.SkipWithError("no engine memory");
        return;
    }
    place(scale, shear);
    // Picks the smooth or the fast drawer for this benchmark before the loop.
    draw_player_hook = smooth ? draw_player_smooth : draw_player_fast;
    for (auto _ : state) {
        redraw_request = 1;  // the whole draw: the scaled planes are rebuilt
        draw_player(nullptr);
        benchmark::DoNotOptimize(room_view_picture[300 * 1024 + 512]);
    }
    // The request is cleared afterwards, so it is not left set for later benchmarks.
    redraw_request = 0;
}

// Baseline: a copy of 600 x 485 16-bit pixels, 582000 bytes.
void BM_CopyPlane(benchmark::State& state) {
    std::vector<u16> from(600 * 485, 0x1234), to(600 * 485);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), to.size() * 2);
        benchmark::DoNotOptimize(to.data());
    }
}

}  // namespace

BENCHMARK_CAPTURE(BM_DrawPlayer, smooth_max, kMaxPlayerScale, true, 0.0f)->Unit(benchmark::kMicrosecond);
// The u16{} braces make each captured scale a u16, matching the parameter.
BENCHMARK_CAPTURE(BM_DrawPlayer, smooth_455, u16{455}, true, 0.0f)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DrawPlayer, smooth_454, u16{454}, true, 0.0f)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DrawPlayer, smooth_150, u16{150}, true, 0.0f)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DrawPlayer, fast_455, u16{455}, false, 0.0f)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DrawPlayer, fast_300, u16{300}, false, 0.0f)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DrawPlayer, smooth_sheared_400, u16{400}, true, -0.03f)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyPlane)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
