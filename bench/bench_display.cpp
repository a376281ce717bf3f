// Composing the screen and presenting it at 16, 24 and 32 bits, the screen
// through the gamma ramp as the backend shows it, and the 5-6-5 to 5-5-5
// conversion of a view-sized picture.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/archive.h"
#include "engine/display.h"
#include "engine/memory.h"
#include "engine/present.h"
#include "platform/platform.h"
#include "engine/pixel_convert.h"
#include "scene/room_file.h"
#include "engine/view.h"

namespace {

// A headless display of one depth with the game's pictures filled.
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
    room_width = 1600;
    room_height = 900;
    scroll_x = 300;
    scroll_y = 100;
    for (u32 i = 0; i < 1600u * 900u; ++i) room_view_picture[i] = static_cast<u16>(i * 2654435761u >> 11);
    for (u32 i = 0; i < 1024u * 84u; ++i) top_band_buffer[i] = static_cast<u16>(i * 7);
    for (u32 i = 0; i < 1024u * 168u; ++i) bottom_band_buffer[i] = static_cast<u16>(i * 13);
    return true;
}

// The room view and both bands into the back buffer, then the flip (and the
// copy of the front buffer back that keeps both buffers alike).
void BM_ComposeAndPresent(benchmark::State& state, const char* list) {
    if (!set_up(list)) {
        state.SkipWithError("no display");
        return;
    }
    for (auto _ : state) {
        draw_top_band();
        blit_room_rect(scroll_x, scroll_x + 1023, 1024, scroll_y, scroll_y + 599);
        draw_bottom_band();
        present_frame();
    }
    state.SetBytesProcessed(state.iterations() * 1024 * 768 * (display_bpp / 8));
}

// The front buffer through the gamma ramp into 32-bit screen pixels: what
// the window backend does for every frame it shows; with the identity ramp
// (most of the time) or another (as during a fade).
void BM_ScreenThroughGamma(benchmark::State& state, const char* list, bool identity) {
    if (!set_up(list)) {
        state.SkipWithError("no display");
        return;
    }
    blit_room_rect(scroll_x, scroll_x + 1023, 1024, scroll_y, scroll_y + 599);
    present_frame();
    u16 ramp[768];
    for (int i = 0; i < 768; ++i) ramp[i] = static_cast<u16>((i % 256) * (identity ? 256 : 200));
    plat::set_gamma_ramp(ramp);
    std::vector<u32> screen(1024 * 768);
    for (auto _ : state) {
        plat::read_screen(screen.data(), 1024);
        benchmark::DoNotOptimize(screen.data());
    }
    state.SetBytesProcessed(state.iterations() * 1024 * 768 * 4);
}

// A whole frame as the window shows it: compose, flip, and the screen through the ramp.
void BM_WholeFrame(benchmark::State& state, const char* list) {
    if (!set_up(list)) {
        state.SkipWithError("no display");
        return;
    }
    std::vector<u32> screen(1024 * 768);
    for (auto _ : state) {
        draw_top_band();
        blit_room_rect(scroll_x, scroll_x + 1023, 1024, scroll_y, scroll_y + 599);
        draw_bottom_band();
        present_frame();
        plat::read_screen(screen.data(), 1024);
        benchmark::DoNotOptimize(screen.data());
    }
}

// What the presenting is held against: a memcpy of a 16-bit frame.
void BM_MemcpyFrame16(benchmark::State& state) {
    std::vector<u16> from(1024 * 768), to(1024 * 768);
    for (size_t i = 0; i < from.size(); ++i) from[i] = static_cast<u16>(i * 40503u);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * 2);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * from.size() * 2);
}

void BM_ConvertViewTo555(benchmark::State& state) {
    std::vector<u16> picture(1024 * 600);
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<u16>(i * 40503u);
    for (auto _ : state) {
        convert_pixels_to_555(picture.data(), static_cast<u32>(picture.size()));
        benchmark::DoNotOptimize(picture.data());
    }
    state.SetBytesProcessed(state.iterations() * picture.size() * 2);
}

BENCHMARK_CAPTURE(BM_ComposeAndPresent, bits16, "565")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ComposeAndPresent, bits24, "24")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ComposeAndPresent, bits32, "32")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpyFrame16)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ScreenThroughGamma, bits16_identity, "565", true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ScreenThroughGamma, bits16, "565", false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ScreenThroughGamma, bits555_identity, "555", true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ScreenThroughGamma, bits24, "24", false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ScreenThroughGamma, bits32_identity, "32", true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ScreenThroughGamma, bits32, "32", false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_WholeFrame, bits16, "565")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_WholeFrame, bits24, "24")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_WholeFrame, bits32, "32")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConvertViewTo555)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
