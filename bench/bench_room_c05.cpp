// One frame of room C05 on its forged room file (a 5-6-5 headless display):
// after a vertical scroll change (block 4 erased and drawn again at its new
// offset, the whole view blitted) and one in which only the room's four
// animations advanced (their rectangles).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "chapters/c/common_block.h"
#include "chapters/c/room_c05.h"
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

// Room C05 loaded as its main loads it, the player standing at (584, 560).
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
    room_id = 3050;
    loaded_chapter = 2;
    if (!room_c05_load()) return false;
    c05_loop7_phase = 2;
    c05_loop7_frame = 246;
    c05_loop5_state = 1;
    c05_loop5_frame = 1;
    c05_anim21_frame = 94;
    walk_to(584, 560, 5, 0, -1);
    drawn_scroll_x = 32767;
    room_c05_render();
    ready = true;
    return true;
}

u16 shown_step() { return path_step_index > 0 ? static_cast<u16>(path_step_index - 1) : 0; }

void BM_RoomC05VerticalScrollChange(benchmark::State& state) {
    if (!set_up()) return state.SkipWithError("no room C05");
    // The player stands at two rows in turn: the camera scrolls by 59 rows.
    u16 shown = shown_step();
    i16 home = path_table[shown].y;
    bool away = false;
    for (auto _ : state) {
        away = !away;
        path_table[shown].y = static_cast<i16>(away ? 500 : 560);
        redraw_request = 1;
        room_c05_render();
    }
    path_table[shown].y = home;
    if (!view_redrawn) state.SkipWithError("the view did not scroll");
}

void BM_RoomC05FourAnimations(benchmark::State& state) {
    if (!set_up()) return state.SkipWithError("no room C05");
    redraw_request = 1;
    room_c05_render();
    for (auto _ : state) {
        // Each animation one frame on, as its tick would move it.
        c05_loop7_frame = c05_loop7_frame < 411 ? static_cast<u16>(c05_loop7_frame + 1) : 246;
        c05_loop5_frame = c05_loop5_frame < 33 ? static_cast<u16>(c05_loop5_frame + 1) : 1;
        c05_loop15_frame = static_cast<u16>((c05_loop15_frame + 1) % 123);
        c05_anim21_frame = c05_anim21_frame < 181 ? static_cast<u16>(c05_anim21_frame + 1) : 94;
        c05_loop7_dirty = c05_loop5_dirty = c05_loop15_dirty = c05_anim21_dirty = 1;
        room_c05_render();
    }
    if (view_redrawn) state.SkipWithError("the whole view was blitted");
}

}  // namespace

BENCHMARK(BM_RoomC05VerticalScrollChange);
BENCHMARK(BM_RoomC05FourAnimations);
BENCHMARK_MAIN();
