// The video container parser over arbitrary bytes; small videos it accepts
// are also decoded, copied and their sound pulled.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "media/video/container.h"
#include "media/video/video.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<u8> bytes(data, data + size);
    auto source = media::memory_source(bytes);
    media::ContainerInfo info;
    std::string error;
    if (!media::read_container(*source, &info, &error)) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    // What the parser accepts lies inside the file, in order.
    u64 previous_end = 0;
    for (u32 f = 0; f < info.frame_count; ++f) {
        const media::FrameEntry& e = info.frames[f];
        if (e.size == 0 || e.offset < previous_end || e.offset + e.size > size) __builtin_trap();
        previous_end = e.offset + e.size;
        u32 key = info.key_at_or_before[f];
        if (key < 1 || key > f + 1 || !info.frames[key - 1].key) __builtin_trap();
    }
    // Decoding big pictures only costs time here.
    if (static_cast<u64>(info.width) * info.height > 128 * 128) return 0;
    media::VideoOptions options;
    options.select_tracks = true;
    options.tracks = {0, 1, 2, 3};
    auto video = media::Video::open_memory(std::move(bytes), options, &error);
    if (!video) return 0;
    std::vector<u8> pixels(64 * 48 * 2);
    media::Surface surface{pixels.data(), 64 * 2, 64, 48, media::PixelLayout::Rgb565};
    for (u32 step = 0; step < 4 && step < info.frame_count; ++step) {
        if (step) video->next_frame(step * 10);
        video->decode();
        video->copy_frame(surface, 0, 0);
    }
    video->go_to(info.frame_count);
    video->decode();
    video->copy_rect(surface, {3, 3, 40, 40}, 10, 10);
    i16 pcm[2 * 256];
    for (u32 t = 0; t < video->sound_count(); ++t) video->sound(t)->pull(pcm, 256);
    return 0;
}
