// Speech over a still video frame: one tick of the lip-sync routine into the
// view, on the demo's 1024 x 600 face video held at frame 1, with the mouth
// and eye codes cycling 0-5 so that every tick copies the two rectangles
// from two other frames. A mouth step lasts 50 ms.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/archive.h"
#include "engine/display.h"
#include "engine/memory.h"
#include "engine/timer.h"
#include "engine/video.h"
#include "platform/headless.h"
#include "scene/speech.h"
#include "scene/video_speech.h"
#include "tools/forge/demo_screen.h"

namespace {

class HeadlessFace {
   public:
    explicit HeadlessFace(const char* display_list) {
        char pattern[] = "/tmp/zef-bench-XXXXXX";
        if (!mkdtemp(pattern)) std::abort();
        folder_ = pattern;
        std::filesystem::create_directories(folder_ + "/data/DATAV");
        std::filesystem::create_directories(folder_ + "/config");
        setenv("XDG_CONFIG_HOME", (folder_ + "/config").c_str(), 1);
        std::string error;
        if (!forge::write_demo_screen_video(folder_ + "/data", &error)) std::abort();
        plat::headless::reset();
        plat::Options options;
        options.backend = plat::Backend::Headless;
        options.backend_given = true;
        options.data_root = folder_ + "/data";
        if (!plat::parse_display_list(display_list, &options.display, &error) || !plat::init(options, &error))
            std::abort();
        plat::ini_write("GUIDS", "VIDEO", "{0,0,0,0,0,0,0,0,0,0,0}");
        hires_details_enabled = 1;
        if (!allocate_engine_memory() || init_display() != 0) std::abort();
        if (!open_video(&video_handles[1], "DATAV\\DATAVX01.001")) std::abort();
        current_video_slot = 1;
        show_video_frame(video_handles[1], 1);
        current_video_frame = 1;
        lipsync_regions[0] = {{448, 320, 576, 384}, {416, 192, 608, 240}, 1, 1};
        lipsync_region_index = 0;
        for (int i = 0; i < kTimelineCodes; ++i) {
            mouth_timeline_other[i] = static_cast<u8>(i % 6);
            eye_timeline[i] = static_cast<u8>((i + 3) % 6);
        }
        subtitle_mode = 2;  // the part is timed by its steps
    }
    ~HeadlessFace() {
        close_video(&video_handles[1], "");
        release_display();
        free_engine_memory();
        plat::shutdown();
        std::filesystem::remove_all(folder_);
    }
    static void start_line() {
        other_speech_active = 1;
        talk_slot1.parts_left = 0;
        speech_steps[1] = 0;
        speech_step_limit[1] = 900;
        part_gap[1] = 3;
        mouth_index_other = 0;
    }

   private:
    std::string folder_;
};

void BM_LipsyncViewTick(benchmark::State& state) {
    HeadlessFace face(state.range(0) == 16 ? "565" : "32");
    HeadlessFace::start_line();
    const u64 presents = plat::headless::present_count();
    for (auto _ : state) {
        if (speech_steps[1] >= 890) {
            state.PauseTiming();
            HeadlessFace::start_line();
            state.ResumeTiming();
        }
        mouth_tick[1].store(2);
        update_video_speech_lipsync_view(0);
    }
    state.SetItemsProcessed(state.iterations());
    // Each tick shows both rectangles: a flip each.
    state.counters["flips_per_tick"] =
        static_cast<double>(plat::headless::present_count() - presents) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LipsyncViewTick)->Arg(16)->Arg(32)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
