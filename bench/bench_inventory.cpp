// The inventory panel: composing the panel with 48 icons of blended edges
// on a 5-6-5 and a 5-5-5 display, and one picture of a close-up's flight
// (the background copied back, the frame drawn, the panel area presented).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/archive.h"
#include "engine/display.h"
#include "engine/game_state.h"
#include "engine/memory.h"
#include "engine/present.h"
#include "game/archive_pictures.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "scene/inventory.h"
#include "scene/sprites.h"
#include "tools/forge/inventory.h"
#include "tools/forge/phrases.h"
#include "tools/forge/resource000.h"

namespace {

// A headless display of the given depth over a data folder whose archive
// holds chapter A's inventory sets; 48 objects carried.
bool set_up(const char* list) {
    static std::string folder;
    if (folder.empty()) {
        char pattern[] = "/tmp/zef-bench-XXXXXX";
        if (!mkdtemp(pattern)) return false;
        folder = pattern;
        std::filesystem::create_directories(folder + "/data/RESOURCE");
        std::filesystem::create_directories(folder + "/config");
        setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
        forge::Resource000 a;
        forge::add_engine_items(a, false);
        forge::add_inventory_group(a, 1, 48);
        if (!forge::write_file(folder + "/data/RESOURCE/RESOURCE.000", forge::build_resource000(a)) ||
            !forge::write_file(folder + "/data/RESOURCE/RESOURCE.003",
                               forge::build_phrase_table(forge::placeholder_phrases())))
            return false;
    }
    release_display();
    plat::shutdown();
    plat::Options o;
    o.backend = plat::Backend::Headless;
    o.backend_given = true;
    o.data_root = folder + "/data";
    std::string error;
    if (!plat::parse_display_list(list, &o.display, &error) || !plat::init(o, &error)) return false;
    plat::ini_write("GUIDS", "VIDEO", "{0,0,0,0,0,0,0,0,0,0,0}");
    if (!engine_pool_base && !allocate_engine_memory()) return false;
    hires_details_enabled = 1;
    if (init_display() != 0 || read_archive_head() != 1) return false;
    build_blend_tables();
    forget_inventory_sets();
    room_id = 8100;
    loaded_chapter = 1;
    load_chapter_background(1);
    inventory_count = 0;
    for (u8 o = 1; o <= 48; ++o) {
        object_icon[o] = static_cast<u8>(o - 1);
        object_slot[o] = o;
        inventory_slots[o] = o;
    }
    inventory_count = 48;
    return true;
}

void BM_DrawInventoryScreen(benchmark::State& state, const char* list) {
    if (!set_up(list)) {
        state.SkipWithError("no display");
        return;
    }
    for (auto _ : state) {
        draw_inventory_screen(0, -1);
        benchmark::DoNotOptimize(panel_picture[20000]);
    }
}
BENCHMARK_CAPTURE(BM_DrawInventoryScreen, rgb565, "565")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DrawInventoryScreen, rgb555, "555")->Unit(benchmark::kMicrosecond);

// One flight picture: the panel area back from its copy, the largest
// close-up frame drawn, the panel area presented.
void BM_CloseupFlightPicture(benchmark::State& state) {
    if (!set_up("565")) {
        state.SkipWithError("no display");
        return;
    }
    draw_inventory_screen(1, 1);
    save_inventory_panel();
    draw_closeup_frame(0, 172, 106);  // reads the set
    for (auto _ : state) {
        load_inventory_panel();
        draw_closeup_frame(0, 172, 106);
        blit_panel_rect(12, 768, 12, 589);
        present_frame();
    }
}
BENCHMARK(BM_CloseupFlightPicture)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
