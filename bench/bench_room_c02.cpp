// One frame of room C02 on its forged room file (a 5-6-5 headless display):
// one in which every ambient animation and the flock advance (about twenty
// rectangles blitted) and one after a scroll change (the parallax strip
// erased and drawn again, the whole view blitted).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "chapters/c/room_c02.h"
#include "engine/archive.h"
#include "engine/display.h"
#include "engine/game_state.h"
#include "engine/memory.h"
#include "engine/timer.h"
#include "engine/view.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "scene/player_tick.h"
#include "scene/sprites.h"
#include "scene/walk.h"
#include "tools/forge/demo.h"

namespace {

// Room C02 loaded as its main loads it, the player standing at (1188, 432).
bool set_up() {
    // The static flag makes set-up run once per process, so both benchmarks share the loaded room,
    // the started actors and the player's position.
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
    room_id = kRoomC02FromSouth;
    loaded_chapter = 2;
    if (!room_c02_load()) return false;
    walk_to(1188, 432, 1, 0, -1);
    // Animations are reset and both actors started only after the room has loaded and the player
    // has been placed.
    room_c02_reset_animations();
    actor_start(room_c02_soldier, 5, 33);
    actor_start(room_c02_figure, 0, 10);
    drawn_scroll_x = 32767;
    room_c02_render();
    ready = true;
    return true;
}

// Gives the entry just before path_step_index, or 0 when the index is 0, so it never wraps the u16
// to 65535; index 3 gives 2.
u16 shown_step() { return path_step_index > 0 ? static_cast<u16>(path_step_index - 1) : 0; }

void BM_RoomC02EveryAnimationSteps(benchmark::State& state) {
    if (!set_up()) return state.SkipWithError("no room C02");
    // The running flags and voices are set once before the loop; the loop changes only frames and
    // dirty flags.
    room_c02_passer_a_running = room_c02_passer_b_running = 1;
    room_c02_passer_a_voice = room_c02_passer_b_voice = 255;
    room_c02_anim_c_running = room_c02_anim_d_running = room_c02_anim_e_running = 1;
    room_c02_anim_g_direction = 1;
    // n is raised before use, so the first pass uses n = 1.
    u32 n = 0;
    for (auto _ : state) {
        ++n;
        // Each frame cycles through a fixed range: passer A runs 1 to 300 (n = 299 gives 300, n =
        // 300 gives 1), and passer B runs 1 to 600.
        room_c02_passer_a_frame = static_cast<u16>(1 + n % 300);
        room_c02_passer_b_frame = static_cast<u16>(1 + n % 600);
        room_c02_anim_c_frame = static_cast<u16>(1 + n % 120);
        room_c02_anim_d_frame = room_c02_anim_e_frame = static_cast<u16>(1 + n % 34);
        // Animation F runs 0 to 47, G runs 5 to 34 and the soldier 33 to 41.
        room_c02_anim_f_frame = static_cast<u16>(n % 48);
        room_c02_anim_g_frame = static_cast<u16>(5 + n % 30);
        room_c02_watcher_h_frame = room_c02_watcher_i_frame = static_cast<u16>(n % 70);
        room_c02_figure.frame = static_cast<u16>(n % 53);
        room_c02_soldier.frame = static_cast<u16>(33 + n % 9);
        // Each flock piece is offset by its index p: at n = 1, piece 0 shows frame 2 and piece 8
        // shows frame 1.
        for (int p = 0; p < kC02FlockPieces; ++p) room_c02_flock_frames[p] = static_cast<u8>(1 + (n + p) % 9);
        // All twelve dirty flags are set on every pass; this loop never sets redraw_request.
        room_c02_passer_a_dirty = room_c02_passer_b_dirty = room_c02_anim_c_dirty = room_c02_anim_d_dirty =
            room_c02_anim_e_dirty = room_c02_anim_f_dirty = room_c02_anim_g_dirty = room_c02_watcher_h_dirty =
                room_c02_watcher_i_dirty = room_c02_flock_dirty = room_c02_soldier_dirty = room_c02_figure_dirty = 1;
        room_c02_render();
    }
    // A whole-view blit on the last pass marks the run as an error.
    if (view_redrawn) state.SkipWithError("the whole view was blitted");
}

void BM_RoomC02ScrollChange(benchmark::State& state) {
    if (!set_up()) return state.SkipWithError("no room C02");
    u16 shown = shown_step();
    // The x is restored after the loop because the other benchmark reuses this path entry.
    i16 home = path_table[shown].x;
    bool away = false;
    for (auto _ : state) {
        away = !away;
        // Odd passes put the player at x 1500 and even passes at 1188, 312 pixels apart.
        path_table[shown].x = static_cast<i16>(away ? 1500 : 1188);
        redraw_request = 1;
        room_c02_render();
    }
    path_table[shown].x = home;
    // If the last render did not redraw the whole view, the camera did not scroll and the run is
    // an error.
    if (!view_redrawn) state.SkipWithError("the view did not scroll");
}

}  // namespace

BENCHMARK(BM_RoomC02EveryAnimationSteps);
BENCHMARK(BM_RoomC02ScrollChange);
BENCHMARK_MAIN();
