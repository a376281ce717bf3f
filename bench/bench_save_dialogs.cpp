// The save dialogs' page drawing: a full page of twelve saves read from their
// files (half stored in the other pixel layout, so half are converted),
// dimmed and drawn with their frames and numbers, on a 5-6-5 and a 5-5-5
// display. A page turn runs this while the player waits.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/present.h"
#include "platform/platform.h"
#include "shell/menu_graphics.h"
#include "shell/save_dialogs.h"
#include "shell/saves.h"
#include "tools/forge/menu_graphics.h"
#include "tools/forge/saves.h"

namespace {

// A headless platform on a temporary data root with twelve forged saves, and
// the menu's buffers and slot pieces in a pool of the bench's own.
bool set_up() {
    static bool done = false;
    static std::unique_ptr<u8[]> pool;
    if (done) return true;
    char folder[] = "/tmp/zef-bench-dialogs-XXXXXX";
    if (!mkdtemp(folder)) return false;
    setenv("XDG_CONFIG_HOME", (std::string(folder) + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (std::string(folder) + "/state").c_str(), 1);
    plat::Options o;
    o.backend = plat::Backend::Headless;
    o.backend_given = true;
    o.data_root = folder;
    std::string error;
    if (!plat::init(o, &error) || !forge::write_saves(folder, 12, &error)) return false;
    read_save_index();
    if (save_count != 12) return false;
    const std::vector<u8> slots = forge::menu_sprite_set_item(MENU_SET_SAVE_SLOTS);
    pool.reset(new u8[kMenuSetsOffset + slots.size()]);
    std::copy(slots.begin(), slots.end(), pool.get() + kMenuSetsOffset);
    menu_pool = pool.get();
    menu_background = reinterpret_cast<u16*>(pool.get() + kMenuBackgroundOffset);
    menu_screen_copy = reinterpret_cast<u16*>(pool.get() + kMenuScreenCopyOffset);
    save_thumbnails = reinterpret_cast<u16*>(pool.get() + kSaveThumbnailsOffset);
    menu_set_offset[MENU_SET_SAVE_SLOTS] = kMenuSetsOffset;
    menu_set_bytes[MENU_SET_SAVE_SLOTS] = static_cast<u32>(slots.size());
    for (u32 i = 0; i < 1024u * 600u; ++i) menu_background[i] = menu_picture[i] = 0x2104;
    save_dialog_kind = SAVE_DIALOG_LOAD;
    save_page_first = 0;
    done = true;
    return true;
}

void use_layout(bool five55) {
    rgb555 = five55 ? 1 : 0;
    red_mask = five55 ? 0x7C00 : 0xF800;
    green_mask = five55 ? 0x03E0 : 0x07E0;
    red_shift = five55 ? 10 : 11;
}

void BM_DrawSavePage(benchmark::State& state) {
    if (!set_up()) {
        state.SkipWithError("set-up failed");
        return;
    }
    use_layout(state.range(0) == 555);
    for (auto _ : state) {
        draw_save_page();
        benchmark::DoNotOptimize(menu_picture[24 * 1024 + 340]);
    }
    state.SetLabel(state.range(0) == 555 ? "5-5-5" : "5-6-5");
}
BENCHMARK(BM_DrawSavePage)->Arg(565)->Arg(555)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
