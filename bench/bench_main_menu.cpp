// The main menu's animation pass with eight entries (the picture copied, the
// run lists, the entries' sets and the overlay drawn, the view blitted and
// presented) and one step of the title animation (three boxes erased, three
// layers drawn, their boxes blitted and presented), at 16 bits (5-6-5) and
// at 32 bits.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/display.h"
#include "engine/memory.h"
#include "engine/present.h"
#include "engine/timer.h"
#include "engine/view.h"
#include "platform/platform.h"
#include "scene/sprites.h"
#include "shell/title.h"
#include "tools/forge/title.h"

namespace {

bool set_up(const char* list) {
    static std::string config;
    if (config.empty()) {
        char folder[] = "/tmp/zef-bench-XXXXXX";
        if (!mkdtemp(folder)) return false;
        config = folder;
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    }
    release_display();
    plat::shutdown();
    plat::Options o;
    o.backend = plat::Backend::Headless;
    o.backend_given = true;
    std::string error;
    if (!plat::parse_display_list(list, &o.display, &error) || !plat::init(o, &error)) return false;
    plat::ini_write("GUIDS", "VIDEO", "{0,0,0,0,0,0,0,0,0,0,0}");
    if (!engine_pool_base && !allocate_engine_memory()) return false;
    hires_details_enabled = 1;
    if (init_display() != 0) return false;
    build_blend_tables();
    room_width = 1024;
    room_height = 600;
    scroll_x = scroll_y = 0;
    forge::Bytes picture = forge::main_menu_picture_item(7);
    std::memcpy(background_pixels, picture.data(), picture.size());
    std::memcpy(room_view_picture, background_pixels, picture.size());
    sprite_pool = engine_pool_base + 28800000;
    return true;
}

u32 place(u32* at, const forge::Bytes& bytes) {
    std::memcpy(sprite_pool + *at, bytes.data(), bytes.size());
    u32 offset = *at;
    *at = (*at + static_cast<u32>(bytes.size()) + 3) & ~3u;
    return offset;
}

void BM_MainMenuPass(benchmark::State& state, const char* list) {
    if (!set_up(list)) {
        state.SkipWithError("no display");
        return;
    }
    u32 at = 0;
    for (int i = 0; i < kMainMenuEntries; ++i) {
        main_menu_sets[i] = place(&at, forge::main_menu_entry_set_item(i));
        main_menu_lists[i] = i ? place(&at, forge::main_menu_run_list_item(i)) : kNoBank;
    }
    main_menu_overlay = place(&at, forge::main_menu_overlay_item());
    main_menu_entry_count = kMainMenuEntries;
    main_menu_hovered = 3;
    for (auto _ : state) {
        tick_flag_80ms_c.store(2);
        animate_main_menu();
        blit_view();
        present_frame();
        benchmark::ClobberMemory();
    }
}
BENCHMARK_CAPTURE(BM_MainMenuPass, rgb565, "565");
BENCHMARK_CAPTURE(BM_MainMenuPass, bits32, "32");

void BM_TitleStep(benchmark::State& state, const char* list) {
    if (!set_up(list)) {
        state.SkipWithError("no display");
        return;
    }
    std::memset(background_pixels, 0, 1024 * 600 * 2);
    u32 at = 0;
    for (int k = 0; k < kTitleLayers; ++k) title_sets[k] = place(&at, forge::title_set_item(k));
    // The most a step does: all three layers drawn and their boxes blitted.
    title_step = 160;
    title_layer2_frame = 135;
    title_layer3_frame = 10;
    title_layer2_shown = title_layer3_shown = 1;
    for (auto _ : state) {
        redraw_title_animation();
        benchmark::ClobberMemory();
    }
}
BENCHMARK_CAPTURE(BM_TitleStep, rgb565, "565");
BENCHMARK_CAPTURE(BM_TitleStep, bits32, "32");

}  // namespace

BENCHMARK_MAIN();
