// YUV to RGB with BT.601 weights in 16.16 fixed point, table driven.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "media/video/picture.h"

namespace media {

namespace {

struct Tables {
    i32 y[256];   // luma term, with the rounding half folded in
    i32 vr[256];  // V's share of red
    i32 ug[256];  // U's share of green (to subtract)
    i32 vg[256];  // V's share of green (to subtract)
    i32 ub[256];  // U's share of blue
};

Tables make_tables(bool full) {
    Tables t;
    const double ky = full ? 1.0 : 255.0 / 219.0;
    const double kc = full ? 1.0 : 255.0 / 224.0;
    const double y0 = full ? 0.0 : 16.0;
    for (int i = 0; i < 256; ++i) {
        double c = (i - 128) * kc;
        t.y[i] = static_cast<i32>(std::lround((i - y0) * ky * 65536.0)) + 32768;
        t.vr[i] = static_cast<i32>(std::lround(1.402 * c * 65536.0));
        t.ug[i] = static_cast<i32>(std::lround(0.344136 * c * 65536.0));
        t.vg[i] = static_cast<i32>(std::lround(0.714136 * c * 65536.0));
        t.ub[i] = static_cast<i32>(std::lround(1.772 * c * 65536.0));
    }
    return t;
}

const Tables& tables(bool full) {
    static const Tables limited = make_tables(false);
    static const Tables whole = make_tables(true);
    return full ? whole : limited;
}

// Channel values from the 16.16 sums: clamped to 0-255 and moved to their
// place in the layout's pixel by one table look-up each. The sums stay within
// -300..600, so an index biased by 384 stays inside the tables.
constexpr int kBias = 384;
constexpr int kSpan = 1024;

struct Packing {
    u32 r[kSpan], g[kSpan], b[kSpan];
};

inline u32 clamp8(i32 v) {
    v >>= 16;
    return static_cast<u32>(v < 0 ? 0 : v > 255 ? 255 : v);
}

Packing make_packing(PixelLayout layout) {
    Packing p;
    for (int i = 0; i < kSpan; ++i) {
        u32 c = static_cast<u32>(std::clamp(i - kBias, 0, 255));
        switch (layout) {
            case PixelLayout::Rgb565:
                p.r[i] = (c >> 3) << 11;
                p.g[i] = (c >> 2) << 5;
                p.b[i] = c >> 3;
                break;
            case PixelLayout::Rgb555:
                p.r[i] = (c >> 3) << 10;
                p.g[i] = (c >> 3) << 5;
                p.b[i] = c >> 3;
                break;
            case PixelLayout::Rgb24:
            case PixelLayout::Rgb32:
                p.r[i] = c << 16;
                p.g[i] = c << 8;
                p.b[i] = c;
                break;
        }
    }
    return p;
}

const Packing& packing(PixelLayout layout) {
    static const Packing p565 = make_packing(PixelLayout::Rgb565);
    static const Packing p555 = make_packing(PixelLayout::Rgb555);
    static const Packing p888 = make_packing(PixelLayout::Rgb32);
    return layout == PixelLayout::Rgb565 ? p565 : layout == PixelLayout::Rgb555 ? p555 : p888;
}

inline int slot(i32 sum) { return (sum >> 16) + kBias; }

// Pixels are little-endian in memory; on a little-endian machine the value's
// own bytes are stored as they are.
static_assert(std::endian::native == std::endian::little, "pixel stores assume a little-endian machine");

template <PixelLayout L>
inline void put_pixel(u8* dst, u32 v, u32 a) {
    if constexpr (L == PixelLayout::Rgb32) {
        v |= a << 24;
        std::memcpy(dst, &v, 4);
    } else if constexpr (L == PixelLayout::Rgb24) {
        std::memcpy(dst, &v, 3);
    } else {
        u16 w = static_cast<u16>(v);
        std::memcpy(dst, &w, 2);
    }
}

// One row of `count` pixels starting at picture column `sx`; each chroma
// sample serves two neighbouring pixels, so its terms are worked out once.
// The output never overlaps the picture or the tables (restrict), so the
// byte stores do not force every value to be loaded again.
template <PixelLayout L, bool kAlpha>
void convert_row(const Tables& __restrict t, const Packing& __restrict pk, const u8* __restrict y,
                 const u8* __restrict u, const u8* __restrict v, const u8* __restrict a, i32 sx, i32 count,
                 u8* __restrict dst) {
    constexpr int bpp = L == PixelLayout::Rgb24 ? 3 : L == PixelLayout::Rgb32 ? 4 : 2;
    i32 rv = 0, guv = 0, bu = 0;
    auto chroma = [&](i32 x) {
        const i32 cx = x >> 1;
        rv = t.vr[v[cx]];
        guv = t.ug[u[cx]] + t.vg[v[cx]];
        bu = t.ub[u[cx]];
    };
    auto pixel = [&](i32 i) {
        const i32 x = sx + i;
        const i32 ly = t.y[y[x]];
        const u32 value = pk.r[slot(ly + rv)] | pk.g[slot(ly - guv)] | pk.b[slot(ly + bu)];
        put_pixel<L>(dst + i * bpp, value, kAlpha ? a[x] : 255u);
    };
    i32 i = 0;
    if (count > 0 && (sx & 1)) {
        chroma(sx);
        pixel(0);
        i = 1;
    }
    for (; i + 1 < count; i += 2) {
        chroma(sx + i);
        pixel(i);
        pixel(i + 1);
    }
    if (i < count) {
        chroma(sx + i);
        pixel(i);
    }
}

template <PixelLayout L>
void convert_row_any(const Tables& t, const u8* y, const u8* u, const u8* v, const u8* a, i32 sx, i32 count, u8* dst) {
    const Packing& pk = packing(L);
    if (a)
        convert_row<L, true>(t, pk, y, u, v, a, sx, count, dst);
    else
        convert_row<L, false>(t, pk, y, u, v, a, sx, count, dst);
}

}  // namespace

int bytes_per_pixel(PixelLayout layout) {
    switch (layout) {
        case PixelLayout::Rgb565:
        case PixelLayout::Rgb555:
            return 2;
        case PixelLayout::Rgb24:
            return 3;
        case PixelLayout::Rgb32:
            return 4;
    }
    return 2;
}

void yuv_to_rgb(u8 y, u8 u, u8 v, bool full_range, u8* r, u8* g, u8* b) {
    const Tables& t = tables(full_range);
    i32 ly = t.y[y];
    *r = static_cast<u8>(clamp8(ly + t.vr[v]));
    *g = static_cast<u8>(clamp8(ly - t.ug[u] - t.vg[v]));
    *b = static_cast<u8>(clamp8(ly + t.ub[u]));
}

Rect convert_picture(const PictureView& picture, Rect area, const Surface& target, i32 x, i32 y) {
    Rect none;
    if (!target.pixels || !picture.planes[0] || !picture.planes[1] || !picture.planes[2]) return none;
    if (target.pitch < static_cast<i64>(target.width) * bytes_per_pixel(target.layout)) return none;
    // Clip the area to the picture (widened to 64 bits: rectangles come from callers).
    i64 ax = area.x, ay = area.y, aw = area.w, ah = area.h, tx = x, ty = y;
    if (ax < 0) {
        aw += ax;
        tx -= ax;
        ax = 0;
    }
    if (ay < 0) {
        ah += ay;
        ty -= ay;
        ay = 0;
    }
    aw = std::min<i64>(aw, picture.width - ax);
    ah = std::min<i64>(ah, picture.height - ay);
    // ... and the target position to the surface.
    if (tx < 0) {
        aw += tx;
        ax -= tx;
        tx = 0;
    }
    if (ty < 0) {
        ah += ty;
        ay -= ty;
        ty = 0;
    }
    aw = std::min<i64>(aw, target.width - tx);
    ah = std::min<i64>(ah, target.height - ty);
    if (aw <= 0 || ah <= 0) return none;

    const Tables& t = tables(picture.full_range);
    const int bpp = bytes_per_pixel(target.layout);
    const u8* alpha = picture.has_alpha ? picture.planes[3] : nullptr;
    for (i64 row = 0; row < ah; ++row) {
        i64 sy = ay + row;
        const u8* py = picture.planes[0] + sy * picture.strides[0];
        const u8* pu = picture.planes[1] + (sy >> 1) * picture.strides[1];
        const u8* pv = picture.planes[2] + (sy >> 1) * picture.strides[2];
        const u8* pa = alpha ? alpha + sy * picture.strides[3] : nullptr;
        u8* dst = target.pixels + (ty + row) * target.pitch + tx * bpp;
        i32 sx = static_cast<i32>(ax), n = static_cast<i32>(aw);
        switch (target.layout) {
            case PixelLayout::Rgb565:
                convert_row_any<PixelLayout::Rgb565>(t, py, pu, pv, pa, sx, n, dst);
                break;
            case PixelLayout::Rgb555:
                convert_row_any<PixelLayout::Rgb555>(t, py, pu, pv, pa, sx, n, dst);
                break;
            case PixelLayout::Rgb24:
                convert_row_any<PixelLayout::Rgb24>(t, py, pu, pv, pa, sx, n, dst);
                break;
            case PixelLayout::Rgb32:
                convert_row_any<PixelLayout::Rgb32>(t, py, pu, pv, pa, sx, n, dst);
                break;
        }
    }
    return {static_cast<i32>(tx), static_cast<i32>(ty), static_cast<i32>(aw), static_cast<i32>(ah)};
}

}  // namespace media
