// Drawing into the room's work picture: a player-sized frame of blended
// runs, the same frame opaque, an occluder list of that size repainted over
// it, and a one-colour shape at half opacity.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "engine/memory.h"
#include "engine/view.h"
#include "scene/room_file.h"
#include "scene/sprites.h"
#include "tools/forge/sprite_file.h"

namespace {

constexpr int kFrameWidth = 600;
constexpr int kFrameHeight = 485;
constexpr u16 kLeft = 200, kTop = 60;

// The engine memory, a 1024 x 600 room and the blend tables.
bool set_up() {
    if (!engine_pool_base && !allocate_engine_memory()) return false;
    build_blend_tables();
    room_width = 1024;
    room_height = 600;
    scroll_x = scroll_y = 0;
    for (u32 i = 0; i < 1024u * 600u; ++i) {
        background_pixels[i] = static_cast<u16>(i * 2654435761u >> 11);
        room_view_picture[i] = background_pixels[i];
    }
    sprite_pool = engine_pool_base + 14400000;
    return true;
}

// A 600 x 485 frame, each row in runs of at most 255 pixels; blended pixels
// take every alpha from 1 to 254.
forge::Bytes player_sized_set(bool blended) {
    forge::SpriteFrame frame;
    frame.x = kLeft;
    frame.width = kFrameWidth;
    frame.top = kTop;
    frame.last_row = kTop + kFrameHeight - 1;
    for (int y = 0; y < kFrameHeight; ++y) {
        for (int x = 0; x < kFrameWidth; x += 255) {
            forge::SpriteRun run;
            run.x = static_cast<u16>(kLeft + x);
            run.y = static_cast<u16>(kTop + y);
            run.kind = blended ? 1 : 0;
            for (int i = x; i < x + 255 && i < kFrameWidth; ++i) {
                run.colours.push_back(static_cast<u16>(i * 37 + y * 11));
                if (blended) run.alphas.push_back(static_cast<u8>(1 + (i + y) % 254));
            }
            frame.runs.push_back(run);
        }
    }
    return forge::build_sprite_set({frame});
}

void BM_DrawFrame(benchmark::State& state, bool blended) {
    if (!set_up()) {
        state.SkipWithError("no memory");
        return;
    }
    forge::Bytes set = player_sized_set(blended);
    std::memcpy(sprite_pool, set.data(), set.size());
    for (auto _ : state) {
        draw_frame(sprite_pool, 0, 0);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kFrameWidth * kFrameHeight);
}
BENCHMARK_CAPTURE(BM_DrawFrame, blended_600x485, true);
BENCHMARK_CAPTURE(BM_DrawFrame, opaque_600x485, false);

// The occluders of a 600 x 485 area: each row an opaque run with blended
// edges of 8 pixels on both sides.
void BM_OccludersInView(benchmark::State& state) {
    if (!set_up()) {
        state.SkipWithError("no memory");
        return;
    }
    std::vector<forge::OccluderRun> runs;
    std::vector<u8> edge;
    for (int i = 0; i < 8; ++i) edge.push_back(static_cast<u8>(32 * i + 16));
    for (u16 y = kTop; y < kTop + kFrameHeight; ++y) {
        runs.push_back({kLeft, y, 1, 8, edge});
        runs.push_back({static_cast<u16>(kLeft + 8), y, 0, kFrameWidth - 16, {}});
        runs.push_back({static_cast<u16>(kLeft + kFrameWidth - 8), y, 1, 8, edge});
    }
    forge::Bytes list = forge::build_occluder_list(runs);
    std::memcpy(sprite_pool, list.data(), list.size());
    for (auto _ : state) {
        draw_occluders_in_view(0);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kFrameWidth * kFrameHeight);
}
BENCHMARK(BM_OccludersInView);

// A round shape of radius 100 at level 50.
void BM_MaskSpriteHalf(benchmark::State& state) {
    if (!set_up()) {
        state.SkipWithError("no memory");
        return;
    }
    forge::Bytes shape = forge::disc_mask_sprite(100);
    std::memcpy(sprite_pool, shape.data(), shape.size());
    for (auto _ : state) {
        draw_mask_sprite(sprite_pool, 0xFFE0, 50, 400, 200);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MaskSpriteHalf);

}  // namespace

BENCHMARK_MAIN();
