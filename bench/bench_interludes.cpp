// Room I01's render with all seven elements changed and their mouth
// overlays shown, and a whole 1024 x 600 run overlay of RESOURCE.I02, half
// of it blended, drawn into the view picture.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/archive.h"
#include "engine/display.h"
#include "engine/game_state.h"
#include "engine/memory.h"
#include "engine/view.h"
#include "interludes/room_i01.h"
#include "interludes/room_i02.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "scene/sprites.h"
#include "tools/forge/demo.h"
#include "tools/forge/interlude_rooms.h"

namespace {

// Runs its work only once per process: the static flag is set after the last step, so every later
// call returns true at once, while any failing step returns false and leaves the flag unset. The
// steps build a temporary folder with config and data subfolders, write the forged demo data into
// it, start a headless 5-6-5 display over that data, allocate engine memory, set up the display,
// read the archive head and the blend tables, then load room I01 under room number 9010.
bool set_up() {
    static bool ready = false;
    if (ready) return true;
    char pattern[] = "/tmp/zef-bench-XXXXXX";
    if (!mkdtemp(pattern)) return false;
    std::string folder = pattern;
    std::filesystem::create_directories(folder + "/config");
    std::filesystem::create_directories(folder + "/data/RESOURCE");
    std::filesystem::create_directories(folder + "/data/DATAV");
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
    // Set-up goes on only when init_display returns 0 and read_archive_head returns 1.
    if (init_display() != 0 || read_archive_head() != 1) return false;
    build_blend_tables();
    room_id = 9010;
    if (!room_i01_load()) return false;
    ready = true;
    return true;
}

void BM_RoomI01RenderAllChanged(benchmark::State& state) {
    if (!set_up()) return state.SkipWithError("no room I01");
    // Copying the current scroll into the drawn scroll means the measured render sees no
    // difference between the two positions.
    drawn_scroll_x = scroll_x;
    drawn_scroll_y = scroll_y;
    // k is a u16 and wraps at 65536; the modulo keeps each frame in range whatever its value.
    u16 k = 0;
    for (auto _ : state) {
        ++k;
        for (I01Speaker* s : {&i01_speaker_a, &i01_speaker_b, &i01_speaker_c}) {
            s->dirty = 1;
            s->overlay_shown = 1;
        }
        // k % 6 runs 0 to 5, so speaker a cycles frames 32 to 37, b 29 to 34 and c 15 to 20, with
        // each overlay frame equal to its frame.
        i01_speaker_a.frame = i01_speaker_a.overlay_frame = static_cast<u16>(32 + k % 6);
        i01_speaker_b.frame = i01_speaker_b.overlay_frame = static_cast<u16>(29 + k % 6);
        i01_speaker_c.frame = i01_speaker_c.overlay_frame = static_cast<u16>(15 + k % 6);
        // Each animation gets a frame below 122, 299 or 320 and a second field of 1; at k = 300
        // that is e 56, d1 1 and d2 300.
        i01_anim_e = {static_cast<u16>(k % 122), 1};
        i01_anim_d1 = {static_cast<u16>(k % 299), 1};
        i01_anim_d2 = {static_cast<u16>(k % 320), 1};
        benchmark::DoNotOptimize(room_i01_render());
    }
}
BENCHMARK(BM_RoomI01RenderAllChanged)->Unit(benchmark::kMicrosecond);

// Memory is allocated only when no pool exists yet, since set_up of the other benchmark may
// already have done it.
void BM_RunOverlayWholeViewHalfBlended(benchmark::State& state) {
    if (!engine_pool_base && !allocate_engine_memory()) return state.SkipWithError("no memory");
    build_blend_tables();
    std::vector<forge::OverlayRun> runs;
    for (u32 y = 0; y < 600; ++y) {
        forge::OverlayRun copied, blended;
        copied.start = y * 1024;
        blended.start = y * 1024 + 512;
        blended.kind = 1;
        // Each row holds two 512-pixel runs: a copied run at y * 1024 and a blended run at y *
        // 1024 + 512 (row 2: 2048 and 2560). The alpha is x cast to u8, so it runs 0 to 255 twice
        // across the run.
        for (u32 x = 0; x < 512; ++x) {
            copied.colours.push_back(static_cast<u16>(x * 97 + y));
            blended.colours.push_back(static_cast<u16>(x * 31 + y * 7));
            blended.alphas.push_back(static_cast<u8>(x));
        }
        runs.push_back(copied);
        runs.push_back(blended);
    }
    // 1200 runs: the count is a u16.
    const forge::Bytes data = forge::build_run_overlay(runs);
    for (auto _ : state) {
        // The same overlay is drawn over the view picture on every pass; ClobberMemory keeps those
        // writes from being dropped.
        draw_run_overlay_into(room_view_picture, data.data(), static_cast<u32>(data.size()));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RunOverlayWholeViewHalfBlended)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
