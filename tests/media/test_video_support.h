// Helpers shared by the video tests: small forged videos and plane checks.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "media/video/video.h"
#include "tools/forge/video.h"

namespace test {

// A small numbered video: 160x112 (10x7 cells, room for two-digit numbers).
inline forge::VideoPlan small_plan(char version, bool alpha = false) {
    forge::VideoPlan plan;
    plan.version = version;
    plan.width = 160;
    plan.height = 112;
    plan.alpha = alpha;
    plan.key_interval = 10;
    return plan;
}

// Frames whose alpha varies too, for videos with an alpha plane.
inline std::vector<forge::CellPicture> numbered_frames(const forge::VideoPlan& plan, u32 count) {
    std::vector<forge::CellPicture> frames;
    for (u32 f = 1; f <= count; ++f) {
        forge::CellPicture p = forge::numbered_frame(plan.width, plan.height, f, count);
        if (plan.alpha)
            for (u32 i = 0; i < p.cells.size(); ++i) p.cells[i].a = static_cast<u8>(40 + (i * 7 + f * 13) % 200);
        frames.push_back(p);
    }
    return frames;
}

inline std::unique_ptr<media::Video> open_bytes(const std::vector<u8>& bytes, media::VideoOptions options = {}) {
    std::string error;
    auto video = media::Video::open_memory(bytes, options, &error);
    EXPECT_TRUE(video) << error;
    return video;
}

// The planes of a decoded picture, copied.
struct Planes {
    int width = 0, height = 0;
    std::vector<u8> y, u, v, a;
    bool operator==(const Planes&) const = default;
};

inline Planes copy_planes(const media::PictureView& view) {
    Planes p;
    p.width = view.width;
    p.height = view.height;
    int cw = (view.width + 1) / 2, ch = (view.height + 1) / 2;
    for (int row = 0; row < view.height; ++row) {
        p.y.insert(p.y.end(), view.planes[0] + row * view.strides[0], view.planes[0] + row * view.strides[0] + view.width);
        if (view.has_alpha)
            p.a.insert(p.a.end(), view.planes[3] + row * view.strides[3], view.planes[3] + row * view.strides[3] + view.width);
    }
    for (int row = 0; row < ch; ++row) {
        p.u.insert(p.u.end(), view.planes[1] + row * view.strides[1], view.planes[1] + row * view.strides[1] + cw);
        p.v.insert(p.v.end(), view.planes[2] + row * view.strides[2], view.planes[2] + row * view.strides[2] + cw);
    }
    return p;
}

// The planes the forge meant for a picture, in the version's range.
inline Planes forged_planes(const forge::VideoPlan& plan, const forge::CellPicture& picture) {
    Planes p;
    p.width = static_cast<int>(plan.width);
    p.height = static_cast<int>(plan.height);
    bool full = plan.version >= 'k';
    auto code = [&](u8 v) { return plan.version < 'i' && v == 0 ? u8{1} : v; };
    for (u32 y = 0; y < plan.height; ++y) {
        for (u32 x = 0; x < plan.width; ++x) {
            u8 Y, U, V;
            forge::rgb_to_yuv(picture.pixel(x, y), full, &Y, &U, &V);
            p.y.push_back(code(Y));
            if (plan.alpha) p.a.push_back(code(picture.pixel(x, y).a));
        }
    }
    for (u32 y = 0; y < (plan.height + 1) / 2; ++y) {
        for (u32 x = 0; x < (plan.width + 1) / 2; ++x) {
            u8 Y, U, V;
            forge::rgb_to_yuv(picture.pixel(x * 2, y * 2), full, &Y, &U, &V);
            p.u.push_back(code(U));
            p.v.push_back(code(V));
        }
    }
    return p;
}

// Pulls everything queued from a sound as stereo frames.
inline std::vector<i16> pull_all(media::VideoSound& sound) {
    std::vector<i16> out;
    i16 buffer[2 * 512];
    while (u32 got = sound.pull(buffer, 512)) out.insert(out.end(), buffer, buffer + 2 * got);
    return out;
}

// Frequency of a steady tone from one channel of stereo frames, by zero crossings.
inline double tone_frequency(const std::vector<i16>& stereo, u32 rate, int channel) {
    size_t frames = stereo.size() / 2;
    int crossings = 0;
    for (size_t i = 1; i < frames; ++i)
        if ((stereo[2 * (i - 1) + channel] < 0) != (stereo[2 * i + channel] < 0)) ++crossings;
    return frames ? crossings / 2.0 / (static_cast<double>(frames) / rate) : 0.0;
}

inline int peak(const std::vector<i16>& stereo, int channel) {
    int p = 0;
    for (size_t i = channel; i < stereo.size(); i += 2) p = std::max(p, std::abs(static_cast<int>(stereo[i])));
    return p;
}

}  // namespace test
