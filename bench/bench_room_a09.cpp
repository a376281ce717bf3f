// One frame of room A09 on its forged room file (a 5-6-5 headless display) in
// which the water and all four background animations step: five sprite
// rectangles erased and drawn again, the strip over them, the rectangles
// blitted.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "chapters/a/room_a09.h"
#include "engine/archive.h"
#include "engine/display.h"
#include "engine/game_state.h"
#include "engine/memory.h"
#include "engine/view.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "scene/player_tick.h"
#include "scene/sprites.h"
#include "scene/walk.h"
#include "tools/forge/demo.h"

namespace {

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
    room_id = 1091;
    loaded_chapter = 1;
    if (!room_a09_load()) return false;
    walk_to(500, 430, 3, 0, -1);
    drawn_scroll_x = 32767;
    room_a09_render();
    ready = true;
    return true;
}

void BM_RoomA09AnimationsStep(benchmark::State& state) {
    if (!set_up()) return state.SkipWithError("no room A09");
    for (auto& f : a09_background_frames) f = 1;
    for (auto _ : state) {
        // What the five 80 ms ticks do, without waiting for them.
        a09_water_frame = static_cast<u16>((a09_water_frame + 1) % 48);
        for (int k = 0; k < 4; ++k)
            a09_background_frames[k] =
                static_cast<u16>(a09_background_frames[k] + 1 >= kA09BackgroundLengths[k] ? 1 : a09_background_frames[k] + 1);
        redraw_request = 1;
        room_a09_render();
    }
    // Only the changed rectangles are blitted: the view did not scroll.
    state.counters["whole_view"] = view_redrawn;
}
BENCHMARK(BM_RoomA09AnimationsStep);

}  // namespace

BENCHMARK_MAIN();
