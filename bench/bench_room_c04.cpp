// Frames of room C04 on its forged room file (a 5-6-5 headless display): one
// in which the hooded man, his overlay frame and the cable change while the
// player stands behind the occluder, and one of a close-up scene (the
// player's close-up frame in the player's place).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "chapters/c/common_block.h"
#include "chapters/c/room_c04.h"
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

// Room C04 loaded as its main loads it, the player standing at (615, 440)
// behind the occluder.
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
    room_id = kRoomC04Id;
    loaded_chapter = 2;
    if (!room_c04_load()) return false;
    c04_setup_figures();
    walk_to(615, 440, 7, 0, -1);
    drawn_scroll_x = 32767;
    room_c04_render();
    ready = true;
    return true;
}

void BM_RoomC04HoodedManAndCable(benchmark::State& state) {
    if (!set_up()) return state.SkipWithError("no room C04");
    u16 frame = 9;
    for (auto _ : state) {
        frame = frame >= 45 ? 9 : static_cast<u16>(frame + 1);
        c04_hooded.frame = frame;
        c04_hooded.dirty = 1;
        c04_hooded_overlay_on = frame & 1;
        c04_hooded_overlay_frame = 431;
        c04_cable_frame = static_cast<u16>(2 + frame % 26);
        c04_cable_dirty = 1;
        redraw_request = 1;
        room_c04_render();
    }
    if (view_redrawn) state.SkipWithError("the whole view was blitted");
}

void BM_RoomC04CloseUpScene(benchmark::State& state) {
    if (!set_up()) return state.SkipWithError("no room C04");
    u16 frame = 305;
    for (auto _ : state) {
        frame = frame >= 326 ? 305 : static_cast<u16>(frame + 1);
        room_c04_render_scene(11, frame);
    }
    room_c04_render();
}

}  // namespace

BENCHMARK(BM_RoomC04HoodedManAndCable);
BENCHMARK(BM_RoomC04CloseUpScene);
BENCHMARK_MAIN();
