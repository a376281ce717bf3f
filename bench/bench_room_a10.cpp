// One frame of room A10 on the forged demo data (a 5-6-5 headless display):
// both scenery layers and the player changed, and a scroll change (the whole
// view).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "chapters/a/room_a10.h"
#include "chapters/common/room_render.h"
#include "engine/archive.h"
#include "engine/display.h"
#include "engine/game_state.h"
#include "engine/memory.h"
#include "engine/present.h"
#include "engine/view.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "scene/player_tick.h"
#include "scene/phrases.h"
#include "scene/sprites.h"
#include "scene/walk.h"
#include "tools/forge/demo.h"

namespace {

// The room loaded as its main loads it, the player standing at (600, 500).
bool set_up() {
    // The static flag makes set-up run once per process, so both benchmarks share one temporary
    // folder, one loaded room and one player position; a later call returns true at once.
    static bool ready = false;
    if (ready) return true;
    char pattern[] = "/tmp/zef-bench-XXXXXX";
    // mkdtemp replaces the XXXXXX in place, so pattern then holds the path of the folder it
    // created; on failure the benchmark skips with an error.
    if (!mkdtemp(pattern)) return false;
    std::string folder = pattern;
    std::filesystem::create_directories(folder + "/config");
    // The third argument 1 overwrites any XDG_CONFIG_HOME already set, so configuration is looked
    // up under the fresh folder.
    setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
    std::string error;
    if (!forge::write_demo(folder + "/data", false, &error)) return false;
    plat::Options o;
    o.backend = plat::Backend::Headless;
    o.backend_given = true;
    o.data_root = folder + "/data";
    // The || short-circuits: if "565" does not parse, plat::init is never called.
    if (!plat::parse_display_list("565", &o.display, &error) || !plat::init(o, &error)) return false;
    plat::ini_write("GUIDS", "VIDEO", "{0,0,0,0,0,0,0,0,0,0,0}");
    if (!allocate_engine_memory()) return false;
    hires_details_enabled = 1;
    // Set-up goes on only when init_display returns 0 and read_archive_head returns 1.
    if (init_display() != 0 || read_archive_head() != 1) return false;
    build_blend_tables();
    room_id = 1100;
    loaded_chapter = 1;
    if (!room_a10_load()) return false;
    walk_to(600, 500, 4, 0, -1);
    // One frame is drawn before either timed loop runs.
    room_a10_render();
    ready = true;
    return true;
}

// Each pass steps layer A modulo 96 and layer B modulo 48 (A at 95 wraps to 0), sets both dirty
// flags and renders; the player is not moved.
void BM_RoomA10FrameLayersAndPlayer(benchmark::State& state) {
    if (!set_up()) return state.SkipWithError("no room A10");
    for (auto _ : state) {
        a10_layer_a_frame = static_cast<u8>((a10_layer_a_frame + 1) % 96);
        a10_layer_b_frame = static_cast<u8>((a10_layer_b_frame + 1) % 48);
        a10_layer_a_dirty = a10_layer_b_dirty = 1;
        redraw_request = 1;
        room_a10_render();
    }
    // Only the last render's view_redrawn is checked; a whole-view blit marks the run as an error.
    if (view_redrawn) state.SkipWithError("the whole view was blitted");
}

void BM_RoomA10FrameScrollChange(benchmark::State& state) {
    if (!set_up()) return state.SkipWithError("no room A10");
    // The player stands at two places in turn: the camera scrolls.
    u16 shown = path_step_index > 0 ? static_cast<u16>(path_step_index - 1) : 0;
    // The path entry is restored after the loop because the other benchmark reuses the same state.
    i16 home = path_table[shown].x;
    bool away = false;
    for (auto _ : state) {
        away = !away;
        // Odd passes put the player at x 900 and even passes at 600, 300 pixels apart.
        path_table[shown].x = static_cast<i16>(away ? 900 : 600);
        redraw_request = 1;
        room_a10_render();
    }
    path_table[shown].x = home;
    // If the last render did not redraw the whole view, the camera did not scroll and the run is
    // an error.
    if (!view_redrawn) state.SkipWithError("the view did not scroll");
}

}  // namespace

BENCHMARK(BM_RoomA10FrameLayersAndPlayer);
BENCHMARK(BM_RoomA10FrameScrollChange);
BENCHMARK_MAIN();
