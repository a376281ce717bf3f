// Video: decoding and converting a 1024x600 frame at 16 and 32 bits, going
// to a frame 100 back, and libavcodec's own decoding of the same packets as
// the yardstick for the player's overhead; and a frame played by the game's
// own player into the back buffer of a headless display.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>

#include "engine/archive.h"
#include "engine/display.h"
#include "engine/memory.h"
#include "engine/video.h"
#include "media/video/reference.h"
#include "platform/headless.h"
#include "media/video/video.h"
#include "tools/forge/video.h"

extern "C" {
#include <libswscale/swscale.h>
}

namespace {

constexpr u32 kWidth = 1024, kHeight = 600, kFrames = 400;

// A busy video: on every frame half the cells take a new colour, so most
// blocks are coded; a key frame every 30 frames.
struct BusyVideo {
    forge::VideoPlan plan;
    forge::VideoPackets packets;
    std::vector<u8> bytes;
    BusyVideo() {
        plan.version = 'i';
        plan.width = kWidth;
        plan.height = kHeight;
        plan.key_interval = 30;
        std::mt19937 random(1);
        std::vector<forge::CellPicture> frames;
        forge::CellPicture picture(kWidth, kHeight);
        for (u32 f = 0; f < kFrames; ++f) {
            for (auto& cell : picture.cells)
                if (random() & 1) cell = {static_cast<u8>(random()), static_cast<u8>(random()), static_cast<u8>(random()), 255};
            frames.push_back(picture);
        }
        bytes = forge::build_video(plan, frames, &packets);
    }
};

const BusyVideo& busy() {
    static const BusyVideo video;
    return video;
}

std::unique_ptr<media::Video> open_busy(const media::VideoOptions& options = {}) {
    std::string error;
    auto video = media::Video::open_memory(busy().bytes, options, &error);
    if (!video) std::abort();
    return video;
}

// The player's next-frame decode: read, split, decoder choice, cache.
void BM_PlayerDecode(benchmark::State& state) {
    auto video = open_busy();
    video->decode();
    for (auto _ : state) {
        if (video->frame() == kFrames) {
            state.PauseTiming();
            video->go_to(1);
            video->decode();
            state.ResumeTiming();
        }
        video->next_frame(0);
        if (!video->decode()) state.SkipWithError("decode failed");
    }
}
BENCHMARK(BM_PlayerDecode);

// libavcodec alone on the same packets.
void BM_LibavcodecDecode(benchmark::State& state) {
    const BusyVideo& v = busy();
    media::ReferenceDecoder reference('B' | 'I' << 8 | 'K' << 16 | 'i' << 24, kWidth, kHeight, 0, v.packets.video);
    reference.decode(0);
    size_t next = 1;
    for (auto _ : state) {
        if (next == kFrames) {
            state.PauseTiming();
            reference.flush();
            reference.decode(0);
            next = 1;
            state.ResumeTiming();
        }
        if (!reference.decode(next++)) state.SkipWithError("decode failed");
    }
}
BENCHMARK(BM_LibavcodecDecode);

// The yardstick of a player's frame: libavcodec's decode followed by
// libswscale's conversion of the whole picture to 32 bits, straight into a
// screen-sized buffer, with nothing of ours around either.
void BM_LibavcodecDecodeAndSwscale(benchmark::State& state) {
    const BusyVideo& v = busy();
    media::ReferenceDecoder reference('B' | 'I' << 8 | 'K' << 16 | 'i' << 24, kWidth, kHeight, 0, v.packets.video);
    reference.decode(0);
    SwsContext* sws = sws_getContext(kWidth, kHeight, AV_PIX_FMT_YUV420P, kWidth, kHeight, AV_PIX_FMT_BGRA, SWS_POINT,
                                     nullptr, nullptr, nullptr);
    const int* bt601 = sws_getCoefficients(SWS_CS_ITU601);
    sws_setColorspaceDetails(sws, bt601, 0, bt601, 1, 0, 1 << 16, 1 << 16);
    std::vector<u8> screen(1024 * 768 * 4);
    size_t next = 1;
    for (auto _ : state) {
        if (next == kFrames) {
            state.PauseTiming();
            reference.flush();
            reference.decode(0);
            next = 1;
            state.ResumeTiming();
        }
        if (!reference.decode(next++)) state.SkipWithError("decode failed");
        media::PictureView view = reference.view();
        u8* dst[4] = {screen.data() + 84 * 4096, nullptr, nullptr, nullptr};
        int dst_strides[4] = {4096, 0, 0, 0};
        sws_scale(sws, view.planes, view.strides, 0, view.height, dst, dst_strides);
    }
    sws_freeContext(sws);
}
BENCHMARK(BM_LibavcodecDecodeAndSwscale);

struct Screen {
    std::vector<u8> bytes;
    media::Surface surface;
    explicit Screen(media::PixelLayout layout) {
        int bpp = media::bytes_per_pixel(layout);
        bytes.assign(static_cast<size_t>(1024) * 768 * bpp, 0);
        surface = {bytes.data(), 1024 * bpp, 1024, 768, layout};
    }
};

// Converting one decoded frame into the back buffer.
void BM_Convert(benchmark::State& state) {
    auto layout = static_cast<media::PixelLayout>(state.range(0));
    auto video = open_busy();
    video->go_to(17);
    video->decode();
    Screen screen(layout);
    for (auto _ : state) video->copy_frame(screen.surface, 0, 84);
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_Convert)->Arg(static_cast<int>(media::PixelLayout::Rgb565))->Arg(static_cast<int>(media::PixelLayout::Rgb32));

// Decoding the next frame and converting it, as a player does per frame.
void BM_DecodeAndConvert(benchmark::State& state) {
    auto layout = static_cast<media::PixelLayout>(state.range(0));
    auto video = open_busy();
    video->decode();
    Screen screen(layout);
    for (auto _ : state) {
        if (video->frame() == kFrames) {
            state.PauseTiming();
            video->go_to(1);
            video->decode();
            state.ResumeTiming();
        }
        video->next_frame(0);
        video->decode();
        video->copy_frame(screen.surface, 0, 84);
    }
}
BENCHMARK(BM_DecodeAndConvert)->Arg(static_cast<int>(media::PixelLayout::Rgb565))->Arg(static_cast<int>(media::PixelLayout::Rgb32));

// Going to a frame 100 before the playing position (never cached: a cache of
// one picture, and targets that jump about rather than follow each other).
void BM_GoTo100Back(benchmark::State& state) {
    media::VideoOptions options;
    options.cache_pictures = 1;
    auto video = open_busy(options);
    u32 step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        u32 playing = 200 + (step++ * 37) % 150;
        video->go_to(playing);
        video->decode();
        state.ResumeTiming();
        video->go_to(playing - 100);
        video->decode();
    }
}
BENCHMARK(BM_GoTo100Back);

// The same go-to done by libavcodec alone: flush, decode from the key frame.
void BM_LibavcodecGoTo100Back(benchmark::State& state) {
    const BusyVideo& v = busy();
    media::ReferenceDecoder reference('B' | 'I' << 8 | 'K' << 16 | 'i' << 24, kWidth, kHeight, 0, v.packets.video);
    u32 step = 0;
    for (auto _ : state) {
        u32 target = 100 + (step++ * 37) % 150;  // 1-based, as above
        u32 key = (target - 1) / 30 * 30 + 1;
        reference.flush();
        for (u32 f = key; f <= target; ++f) reference.decode(f - 1);
    }
}
BENCHMARK(BM_LibavcodecGoTo100Back);

// A headless game with its display at one depth and the busy video in its
// data folder, removed again at the end.
class HeadlessGame {
   public:
    explicit HeadlessGame(const char* display_list) {
        char pattern[] = "/tmp/zef-bench-XXXXXX";
        if (!mkdtemp(pattern)) std::abort();
        folder_ = pattern;
        std::filesystem::create_directories(folder_ + "/data/DATAV");
        std::filesystem::create_directories(folder_ + "/config");
        setenv("XDG_CONFIG_HOME", (folder_ + "/config").c_str(), 1);
        if (!forge::write_file(folder_ + "/data/DATAV/DATAVB99.001", busy().bytes)) std::abort();
        plat::headless::reset();
        plat::Options options;
        options.backend = plat::Backend::Headless;
        options.backend_given = true;
        options.data_root = folder_ + "/data";
        std::string error;
        if (!plat::parse_display_list(display_list, &options.display, &error) || !plat::init(options, &error))
            std::abort();
        plat::ini_write("GUIDS", "VIDEO", "{0,0,0,0,0,0,0,0,0,0,0}");
        hires_details_enabled = 1;
        if (!allocate_engine_memory() || init_display() != 0) std::abort();
        if (!open_video(&video_handles[0], "DATAV\\DATAVB99.001")) std::abort();
    }
    ~HeadlessGame() {
        close_video(&video_handles[0], "");
        release_display();
        free_engine_memory();
        plat::shutdown();
        std::filesystem::remove_all(folder_);
    }

   private:
    std::string folder_;
};

u32 stop_after_one_frame() { return 1; }

// One frame through the game's player, as a cut-scene plays: decoded,
// converted into the video surface, copied into the view of the back buffer,
// shown, and copied again (the both-buffer player, stopped by its callback
// after every frame so that the next call goes on from the next frame).
void BM_EnginePlaysAFrame(benchmark::State& state) {
    HeadlessGame game(state.range(0) == 16 ? "565" : "32");
    VideoHandle video = video_handles[0];
    const VideoRect source = {0, 0, 1024, 600}, target = {0, 84, 1024, 684};
    for (auto _ : state) {
        if (video->frame() == kFrames) {
            state.PauseTiming();
            video->go_to(1);
            state.ResumeTiming();
        }
        play_video_both_buffers(video, stop_after_one_frame, 1, video->frame(), kFrames, source, target);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EnginePlaysAFrame)->Arg(16)->Arg(32);

}  // namespace

BENCHMARK_MAIN();
