// The video container and player reading a file in place (as cut-scenes are
// played from the data folder), over arbitrary bytes: the file source's
// reads stay inside the file, and small videos it accepts are decoded.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "media/video/container.h"
#include "media/video/video.h"

namespace {

std::string path;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char name[] = "/tmp/zef-fuzz-video-XXXXXX";
    int fd = mkstemp(name);
    if (fd < 0) __builtin_trap();
    close(fd);
    path = name;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) __builtin_trap();
    if (size && std::fwrite(data, 1, size, f) != size) __builtin_trap();
    std::fclose(f);

    std::string error;
    auto source = media::open_file_source(path, &error);
    if (!source || source->size() != size) __builtin_trap();
    media::ContainerInfo info;
    if (!media::read_container(*source, &info, &error)) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    for (u32 i = 0; i < info.frame_count; ++i) {
        const media::FrameEntry& e = info.frames[i];
        if (e.size == 0 || e.offset + e.size > size) __builtin_trap();
    }
    // A read past the end is refused, not served.
    u8 byte = 0;
    if (source->read(size, &byte, 1)) __builtin_trap();
    if (static_cast<u64>(info.width) * info.height > 128 * 128) return 0;

    media::VideoOptions options;
    options.select_tracks = true;
    options.tracks = {0, 1, 2, 3};
    auto video = media::Video::open(path, options, &error);
    if (!video) return 0;
    std::vector<u8> pixels(64 * 48 * 4);
    media::Surface surface{pixels.data(), 64 * 4, 64, 48, media::PixelLayout::Rgb32};
    for (u32 step = 0; step < 3 && step < info.frame_count; ++step) {
        if (step) video->next_frame(step * 10);
        video->decode();
        video->copy_frame(surface, 0, 0);
    }
    video->go_to(info.frame_count);
    video->decode();
    i16 pcm[2 * 256];
    for (u32 t = 0; t < video->sound_count(); ++t) video->sound(t)->pull(pcm, 256);
    return 0;
}
