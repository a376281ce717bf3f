// One frame of room A05 on its forged room file (a 5-6-5 headless display):
// after a scroll change (the four parallax layers erased and drawn again at
// their new offsets, the whole view blitted) and one in which only the
// player moved (the player's rectangle).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "chapters/a/room_a05.h"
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

// Room A05 loaded as its main loads it, the player standing at (699, 430).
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
    room_id = 1051;
    loaded_chapter = 1;
    if (!room_a05_load()) return false;
    walk_to(699, 430, 5, 0, -1);
    drawn_scroll_x = 32767;
    room_a05_render();
    ready = true;
    return true;
}

u16 shown_step() { return path_step_index > 0 ? static_cast<u16>(path_step_index - 1) : 0; }

void BM_RoomA05ScrollChange(benchmark::State& state) {
    if (!set_up()) return state.SkipWithError("no room A05");
    // The player stands at two places in turn: the camera scrolls by 216.
    u16 shown = shown_step();
    i16 home = path_table[shown].x;
    bool away = false;
    for (auto _ : state) {
        away = !away;
        path_table[shown].x = static_cast<i16>(away ? 1000 : 700);
        redraw_request = 1;
        room_a05_render();
    }
    path_table[shown].x = home;
    if (!view_redrawn) state.SkipWithError("the view did not scroll");
}

void BM_RoomA05PlayerMoved(benchmark::State& state) {
    if (!set_up()) return state.SkipWithError("no room A05");
    // One row to and fro: the camera, which follows x only, stays.
    u16 shown = shown_step();
    redraw_request = 1;
    room_a05_render();
    bool away = false;
    for (auto _ : state) {
        away = !away;
        path_table[shown].y = static_cast<i16>(away ? 431 : 430);
        redraw_request = 1;
        room_a05_render();
    }
    path_table[shown].y = 430;
    if (view_redrawn) state.SkipWithError("the whole view was blitted");
}

}  // namespace

BENCHMARK(BM_RoomA05ScrollChange);
BENCHMARK(BM_RoomA05PlayerMoved);
BENCHMARK_MAIN();
