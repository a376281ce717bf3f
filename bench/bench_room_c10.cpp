// One frame of room C10 on its forged room file (a 5-6-5 headless display):
// after a change of the vertical scroll (the whole view blitted) and one in
// which only the bull and block 9 changed their frames (their rectangles).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "chapters/c/common_block.h"
#include "chapters/c/room_c10.h"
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

// Room C10 loaded as its main loads it, the player standing at (439, 1000).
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
    room_id = 3100;
    loaded_chapter = 2;
    if (!room_c10_load()) return false;
    walk_to(439, 1000, 1, 0, -1);
    drawn_scroll_x = 32767;
    room_c10_render();
    ready = true;
    return true;
}

u16 shown_step() { return path_step_index > 0 ? static_cast<u16>(path_step_index - 1) : 0; }

void BM_RoomC10ScrollChange(benchmark::State& state) {
    if (!set_up()) return state.SkipWithError("no room C10");
    // The player stands at two rows in turn: the camera scrolls by 129 rows.
    u16 shown = shown_step();
    i16 home = path_table[shown].y;
    bool away = false;
    for (auto _ : state) {
        away = !away;
        path_table[shown].y = static_cast<i16>(away ? 1100 : 1000);
        redraw_request = 1;
        room_c10_render();
    }
    path_table[shown].y = home;
    if (!view_redrawn) state.SkipWithError("the view did not scroll");
}

void BM_RoomC10BullAndBlock9(benchmark::State& state) {
    if (!set_up()) return state.SkipWithError("no room C10");
    redraw_request = 1;
    room_c10_render();
    u8 frame = 0;
    for (auto _ : state) {
        frame = static_cast<u8>(frame % 26 + 1);
        c10_bull_frame = frame;
        c10_block9_frame = frame;
        c10_bull_dirty = c10_block9_dirty = 1;
        room_c10_render();
    }
    if (view_redrawn) state.SkipWithError("the whole view was blitted");
}

}  // namespace

BENCHMARK(BM_RoomC10ScrollChange);
BENCHMARK(BM_RoomC10BullAndBlock9);
BENCHMARK_MAIN();
