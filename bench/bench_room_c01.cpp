// One frame of room C01 on the forged demo data (a 5-6-5 headless display)
// while the player walks: the machine and the partner layers changed, and
// the player's next path step.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "chapters/c/room_c01.h"
#include "engine/archive.h"
#include "engine/display.h"
#include "engine/game_state.h"
#include "engine/memory.h"
#include "engine/present.h"
#include "engine/view.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "scene/hooks.h"
#include "scene/player_tick.h"
#include "scene/sprites.h"
#include "scene/walk.h"
#include "tools/forge/demo.h"

namespace {

// The room loaded as its main loads it, the player at the door's side.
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
    room_id = 3010;
    loaded_chapter = 2;
    if (!room_c01_load()) return false;
    walk_to(550, 370, 4, 4, -1);
    room_c01_render();
    ready = true;
    return true;
}

// The walk in, planned again whenever it has ended.
void plan_walk() {
    walk_to(550, 370, 4, 4, -1);
    if (Total_camino > 0) --Total_camino;
    room_walk_hook(550, 370, 640, 500, 4, 0);
    path_step_index = 1;
    player_walking = 1;
}

void BM_RoomC01FrameWhileWalking(benchmark::State& state) {
    if (!set_up()) return state.SkipWithError("no room C01");
    plan_walk();
    for (auto _ : state) {
        if (path_step_index > Total_camino) plan_walk();
        room_c01_partner.frame = static_cast<u16>((room_c01_partner.frame + 1) % 68);
        room_c01_partner.dirty = 1;
        room_c01_hum_phase = static_cast<u8>((room_c01_hum_phase + 1) % 200);
        room_c01_hum_dirty = 1;
        redraw_request = 1;
        room_c01_render();
    }
    if (view_redrawn) state.SkipWithError("the whole view was blitted");
}

}  // namespace

BENCHMARK(BM_RoomC01FrameWhileWalking);
BENCHMARK_MAIN();
