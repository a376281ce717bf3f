// One frame of room A11 on the forged demo data (a 5-6-5 headless display):
// after a scroll change (the four parallax layers moved and the whole view
// blitted), and one in which only the player moved (its rectangle and the
// glasses').
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "chapters/a/room_a11.h"
#include "chapters/common/room_main.h"
#include "engine/archive.h"
#include "engine/display.h"
#include "engine/game_state.h"
#include "engine/memory.h"
#include "engine/view.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "scene/camera.h"
#include "scene/player_tick.h"
#include "scene/sprites.h"
#include "scene/walk.h"
#include "tools/forge/demo.h"

namespace {

// The room loaded as its main loads it, the player standing on the lower
// floor, one frame drawn.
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
    room_id = 1110;
    loaded_chapter = 1;
    if (!room_load(room_a11_desc())) return false;
    room_a11_lower_level();
    walk_to(200, 900, 4, 0, -1);
    room_a11_render();
    ready = true;
    return true;
}

void BM_A11FrameScrollChange(benchmark::State& state) {
    if (!set_up()) return state.SkipWithError("no room A11");
    // The camera held at two places in turn, 200 pixels apart.
    const i16 min_x = scroll_min_x, max_x = scroll_max_x;
    bool away = false;
    for (auto _ : state) {
        away = !away;
        scroll_min_x = scroll_max_x = scroll_x = static_cast<i16>(away ? 300 : 100);
        redraw_request = 1;
        room_a11_render();
    }
    scroll_min_x = min_x;
    scroll_max_x = max_x;
    if (!view_redrawn) state.SkipWithError("the view did not scroll");
}

void BM_A11FramePlayerMoved(benchmark::State& state) {
    if (!set_up()) return state.SkipWithError("no room A11");
    for (auto _ : state) {
        redraw_request = 1;
        room_a11_render();
    }
    if (view_redrawn) state.SkipWithError("the whole view was blitted");
}

}  // namespace

BENCHMARK(BM_A11FrameScrollChange);
BENCHMARK(BM_A11FramePlayerMoved);
BENCHMARK_MAIN();
