// One frame of the demo room through the shared room render, on the forged
// demo data (a 5-6-5 headless display): nothing changed (nothing may be
// drawn), three changed layers (the particles, the footprints, the effect
// animations) and the player, and a scroll change (the whole view).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "chapters/common/room_frame.h"
#include "chapters/common/room_render.h"
#include "chapters/demo/demo_effects.h"
#include "chapters/demo/demo_room.h"
#include "engine/archive.h"
#include "engine/display.h"
#include "engine/game_state.h"
#include "engine/memory.h"
#include "engine/present.h"
#include "engine/timer.h"
#include "engine/view.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "scene/camera.h"
#include "scene/head_effect.h"
#include "scene/hooks.h"
#include "scene/particles.h"
#include "scene/player_tick.h"
#include "scene/room_file.h"
#include "scene/sprites.h"
#include "scene/walk.h"
#include "tools/forge/demo.h"

namespace {

u16 bench_depth(i16, i16 y) { return clamp_depth_scale(160 + (y - 445) * 295 / 154); }

void bench_init_data() {
    room_width = 1688;
    room_height = 600;
    scroll_anchor_x = 512;
    scroll_factor_x = 1.0f;
    scroll_min_x = 0;
    scroll_max_x = 1688 - 1024;
    room_depth_hook = bench_depth;
}

// The demo room loaded as its main loads it, the player standing at
// (200, 520), one frame drawn.
bool set_up() {
    static bool ready = false;
    if (ready) return true;
    char pattern[] = "/tmp/zef-bench-XXXXXX";
    if (!mkdtemp(pattern)) return false;
    std::string folder = pattern;
    std::filesystem::create_directories(folder + "/config");
    setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
    std::string error;
    if (!forge::write_demo(folder + "/data", false, &error)) return false;
    plat::Options o;
    o.backend = plat::Backend::Headless;
    o.backend_given = true;
    o.data_root = folder + "/data";
    if (!plat::parse_display_list("565", &o.display, &error) || !plat::init(o, &error)) return false;
    plat::ini_write("GUIDS", "VIDEO", "{0,0,0,0,0,0,0,0,0,0,0}");
    if (!allocate_engine_memory()) return false;
    hires_details_enabled = 1;
    if (init_display() != 0 || read_archive_head() != 1) return false;
    build_blend_tables();
    room_id = 8100;
    loaded_chapter = 1;

    static RoomLoader loader;
    loader.file_name = "DEMO.810";
    loader.init_data = bench_init_data;
    loader.sprite_sets = {1, {kDemoSparkleBank}};
    reset_room_frame_state();
    if (!load_room(loader)) return false;
    load_demo_room_effects();
    u8 count = 0;
    const RoomLayer* layers = demo_room_layers(&count);
    room_render_use(layers, count);
    room_render_hook = room_render;
    walk_to(200, 520, 4, 0, -1);
    // Let the weather fall a while so that every group has its particles.
    for (int i = 0; i < 50; ++i) {
        tick_flag_60ms_f.store(2);
        run_demo_room_effects();
        room_render();
    }
    ready = true;
    return true;
}

void BM_RoomFrameNothingChanged(benchmark::State& state) {
    if (!set_up()) return state.SkipWithError("no demo room");
    particles_changed = footprints_changed = effect_anims_changed = head_effect_changed = 0;
    room_render();
    frame_dirty = 0;
    for (auto _ : state) benchmark::DoNotOptimize(room_render());
    if (frame_dirty) state.SkipWithError("a frame without a change drew something");
}

void BM_RoomFrameThreeLayersAndPlayer(benchmark::State& state) {
    if (!set_up()) return state.SkipWithError("no demo room");
    for (auto _ : state) {
        particles_changed = footprints_changed = effect_anims_changed = 1;
        redraw_request = 1;
        room_render();
    }
    if (view_redrawn) state.SkipWithError("the whole view was blitted");
}

void BM_RoomFrameScrollChange(benchmark::State& state) {
    if (!set_up()) return state.SkipWithError("no demo room");
    // The player stands at two places in turn: the camera scrolls by 200.
    u16 shown = path_step_index > 0 ? static_cast<u16>(path_step_index - 1) : 0;
    i16 home = path_table[shown].x;
    bool away = false;
    for (auto _ : state) {
        away = !away;
        path_table[shown].x = static_cast<i16>(away ? 900 : 700);
        redraw_request = 1;
        room_render();
    }
    path_table[shown].x = home;
    if (!view_redrawn) state.SkipWithError("the view did not scroll");
}

}  // namespace

BENCHMARK(BM_RoomFrameNothingChanged);
BENCHMARK(BM_RoomFrameThreeLayersAndPlayer);
BENCHMARK(BM_RoomFrameScrollChange);
BENCHMARK_MAIN();
