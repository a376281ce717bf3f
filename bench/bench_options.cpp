// The options screen: composing it whole (the tinted grey backdrop of the
// view, the thumbnail, the overlay, every button and the sliders), and the
// save thumbnail alone; on a 16-bit 5-6-5 display and at 32 bits.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "engine/archive.h"
#include "engine/display.h"
#include "engine/memory.h"
#include "engine/view.h"
#include "game/startup.h"
#include "platform/platform.h"
#include "scene/sprites.h"
#include "shell/menu_drawing.h"
#include "shell/menu_graphics.h"
#include "shell/options.h"
#include "tools/forge/menu_graphics.h"
#include "tools/forge/phrases.h"
#include "tools/forge/resource000.h"

namespace {

// A headless display of one depth, the archive with the menu graphics read,
// and a room view of varied pixels.
bool set_up(const char* list) {
    // The root persists across calls, so the archive and phrase table are written only once. The
    // archive holds the engine items and the menu graphics.
    static std::string root;
    if (root.empty()) {
        char folder[] = "/tmp/zef-bench-XXXXXX";
        if (!mkdtemp(folder)) return false;
        root = folder;
        setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
        forge::Resource000 archive;
        forge::add_engine_items(archive, false);
        forge::add_menu_graphics_items(archive);
        if (!forge::write_file(root + "/RESOURCE/RESOURCE.000", forge::build_resource000(archive)) ||
            !forge::write_file(root + "/RESOURCE/RESOURCE.003", forge::build_phrase_table(forge::placeholder_phrases())))
            return false;
    }
    // Every call tears down the state of the previous one before starting a display at the new
    // depth.
    restore_pool_after_menu();
    release_display();
    plat::shutdown();
    plat::Options o;
    o.backend = plat::Backend::Headless;
    o.backend_given = true;
    o.data_root = root;
    std::string error;
    if (!plat::parse_display_list(list, &o.display, &error) || !plat::init(o, &error)) return false;
    plat::ini_write("GUIDS", "VIDEO", "{0,0,0,0,0,0,0,0,0,0,0}");
    // Engine memory is kept once allocated; the archive head must read as 1 before the display is
    // set up.
    if (!engine_pool_base && !allocate_engine_memory()) return false;
    if (read_archive_head() != 1) return false;
    hires_details_enabled = 1;
    if (init_display() != 0) return false;
    build_blend_tables();
    build_grey_table();
    room_width = 1600;
    room_height = 900;
    scroll_x = 300;
    scroll_y = 100;
    // Each pixel is i * 2654435761 wrapped to 32 bits, shifted right 11 and cut to 16 bits: for i
    // = 1 that is 1296111, which gives 50927.
    for (u32 i = 0; i < 1600u * 900u; ++i) room_view_picture[i] = static_cast<u16>(i * 2654435761u >> 11);
    // The sprite pool starts at the pool base before the menu graphics load, and the load's result
    // is the set-up's result.
    sprite_pool = engine_pool_base;
    return load_menu_graphics();
}

void BM_ComposeOptionsScreen(benchmark::State& state, const char* list) {
    if (!set_up(list)) {
        state.SkipWithError("no display or no menu graphics");
        return;
    }
    // Every button is put on frame 12 before timing.
    for (OptionButton& b : option_buttons) b.frame = 12;
    for (auto _ : state) {
        compose_options_screen(1);
        benchmark::ClobberMemory();
    }
}

void BM_MakeSaveThumbnail(benchmark::State& state, const char* list) {
    if (!set_up(list)) {
        state.SkipWithError("no display or no menu graphics");
        return;
    }
    for (auto _ : state) {
        make_save_thumbnail();
        benchmark::ClobberMemory();
    }
}

// Composing is reported in milliseconds and the thumbnail in microseconds.
BENCHMARK_CAPTURE(BM_ComposeOptionsScreen, rgb565, "565")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ComposeOptionsScreen, bits32, "32")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MakeSaveThumbnail, rgb565, "565")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MakeSaveThumbnail, bits32, "32")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
