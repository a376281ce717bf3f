#include "engine/pixel_convert.h"

#include <algorithm>

#include "engine/memory.h"
#include "platform/little_endian.h"
#include "scene/room_file.h"

namespace {

// Converts `count` pixels of a run at p (3 bytes a pixel for kind 1, else
// 2) when they lie before end; returns the position after the run or null.
u8* convert_run_pixels(u8* p, const u8* end, u8 kind, u32 count) {
    u32 step = kind == 1 ? 3 : 2;
    const u64 bytes = static_cast<u64>(count) * step;
    if (static_cast<u64>(end - p) < bytes) return nullptr;
    le::Reader in(p, bytes);
    le::Writer out(p, bytes);
    for (size_t at = 0; at < bytes; at += step) out.store_u16(at, rgb565_to_555(in.u16_at(at)));
    return p + bytes;
}

}  // namespace

void convert_pixels_to_555(u16* pixels, u32 count) {
    for (u32 i = 0; i < count; ++i) pixels[i] = rgb565_to_555(pixels[i]);
}

void convert_background_to_555() {
    if (!background_pixels) return;
    u32 count = static_cast<u32>(room_width) * room_height;
    if (count > kBackgroundBytes / 2) count = kBackgroundBytes / 2;
    convert_pixels_to_555(background_pixels, count);
}

void convert_sprite_set_to_555(u8* pool, u32 set_offset, u32 set_bytes) {
    if (!pool || set_bytes < 2) return;
    u8* set = pool + set_offset;
    const u8* end = set + set_bytes;
    le::Reader r(set, set_bytes);
    u32 frames = r.u16_at(0);
    u64 data_start = 2 + 14ull * frames;
    if (data_start > set_bytes) return;
    // Frames may share runs and need not lie in their order: each frame's
    // runs are converted in the order of their place in the set, and data
    // that a frame before it already converted is not converted twice.
    // Key: the frame's start (under 2^32 + 2^20) above its run count.
    static u64 order[65536];
    u32 n = 0;
    for (u32 f = 0; f < frames; ++f) {
        const size_t header = 2 + 14 * f;
        u64 start = data_start + r.u32_at(header);
        if (start > set_bytes) continue;
        order[n++] = (start << 16) | r.u16_at(header + 12);
    }
    std::sort(order, order + n);
    u64 converted_up_to = 0;
    for (u32 i = 0; i < n; ++i) {
        u64 start = order[i] >> 16;
        u32 runs = static_cast<u32>(order[i] & 0xFFFF);
        if (start < converted_up_to) continue;
        u8* p = set + start;
        for (u32 k = 0; k < runs && p; ++k) {
            if (end - p < 6) break;
            u8 kind = p[4];
            u32 count = p[5];
            p = convert_run_pixels(p + 6, end, kind, count);
        }
        if (p) converted_up_to = static_cast<u64>(p - set);
        else converted_up_to = set_bytes;
    }
}

void convert_run_list_to_555(u32 list_offset, u32 list_bytes) {
    if (!sprite_pool || list_bytes < 2) return;
    u8* list = sprite_pool + list_offset;
    const u8* end = list + list_bytes;
    u32 runs = le::Reader(list, list_bytes).u16_at(0);
    u8* p = list + 2;
    for (u32 r = 0; r < runs && p; ++r) {
        if (end - p < 7) break;
        u8 kind = p[4];
        u32 count = le::Reader(p, 7).u16_at(5);
        p = convert_run_pixels(p + 7, end, kind, count);
    }
}
