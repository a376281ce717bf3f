// One frame of room C03 on the forged demo data (a 5-6-5 headless display):
// the barkeeper, the bird, both background loops and the blink overlay
// changed with the player standing; and a frame of the bar scene (entry
// 3035's own sets, the seated player in the player's place).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "chapters/c/room_c03.h"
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
#include "scene/sprites.h"
#include "scene/walk.h"
#include "tools/forge/demo.h"

using namespace c03;

namespace {

std::string folder;

bool start() {
    static bool started = false;
    if (started) return true;
    char pattern[] = "/tmp/zef-bench-XXXXXX";
    if (!mkdtemp(pattern)) return false;
    folder = pattern;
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
    loaded_chapter = 2;
    started = true;
    return true;
}

// The room loaded for an entry, as its main loads it.
bool load(u16 id) {
    if (!start()) return false;
    room_id = id;
    return room_c03_load();
}

void BM_RoomC03FrameMachinesLoopsAndBlink(benchmark::State& state) {
    if (!load(3031)) return state.SkipWithError("no room C03");
    walk_to(600, 560, 4, 0, -1);
    room_c03_render();
    u32 n = 0;
    for (auto _ : state) {
        ++n;
        barkeeper_frame = static_cast<u16>(n % 34);
        bird_frame = static_cast<u16>(1 + n % 62);
        loop_a_frame = static_cast<u8>(n % kLoopFrames);
        loop_b_frame = static_cast<u8>((n + 7) % kLoopFrames);
        loop_a_dirty = loop_b_dirty = 1;
        barkeeper_blink_on = static_cast<u8>(n & 1);
        barkeeper_blink_frame = 199;
        room_c03_render();
    }
    if (view_redrawn) state.SkipWithError("the whole view was blitted");
}

void BM_RoomC03BarSceneFrame(benchmark::State& state) {
    if (!load(3035)) return state.SkipWithError("no room C03 bar scene");
    room_c03_render_bar_scene();
    u32 n = 0;
    for (auto _ : state) {
        ++n;
        barkeeper_frame = clip_frame = static_cast<u16>(n % 239);
        loop_a_frame = static_cast<u8>(n % kLoopFrames);
        loop_b_frame = static_cast<u8>((n + 7) % kLoopFrames);
        loop_a_dirty = loop_b_dirty = 1;
        room_c03_render_bar_scene();
    }
    if (view_redrawn) state.SkipWithError("the whole view was blitted");
}

}  // namespace

BENCHMARK(BM_RoomC03FrameMachinesLoopsAndBlink);
BENCHMARK(BM_RoomC03BarSceneFrame);
BENCHMARK_MAIN();
