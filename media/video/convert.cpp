// YUV(A) 4:2:0 pictures to the surface layouts through libswscale.
//
// The picture is converted in bands of 8 rows by a context made for the
// width rounded up to 16 pixels: the library's fast path works on 16 pixels
// and two rows at a time and takes each pixel's chroma from the sample above
// and left of it, so every band, and every rectangle cut from one, gives the
// pixels of the whole picture. A band goes straight into the surface when
// it covers whole rows of it; otherwise (a 16-bit layout, a rectangle, a
// ragged width or a short last band) it goes through scratch rows.
#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "media/video/picture.h"

extern "C" {
#include <libswscale/swscale.h>
}

namespace media {

namespace {

constexpr i32 kBand = 8;  // rows a band: even, so chroma rows are whole; small, so its pixels stay in cache
constexpr i32 kAlign = 16;  // the library writes 16 pixels at a time

static_assert(std::endian::native == std::endian::little, "pixel stores assume a little-endian machine");

i32 round_up(i32 v, i32 to) { return (v + to - 1) / to * to; }

// The output may sit at any byte of a surface row: stored by memcpy, which
// the compiler turns into plain (vectorised) stores.
template <PixelLayout L>
void pack_row(const u32* __restrict in, u8* __restrict out, i32 count) {
    for (i32 i = 0; i < count; ++i) {
        const u32 v = in[i];
        u32 p;
        if constexpr (L == PixelLayout::Rgb565)
            p = ((v >> 8) & 0xF800u) | ((v >> 5) & 0x07E0u) | ((v >> 3) & 0x001Fu);
        else
            p = ((v >> 9) & 0x7C00u) | ((v >> 6) & 0x03E0u) | ((v >> 3) & 0x001Fu);
        // Taken as a signed 16-bit value (the same bits), so that the
        // compiler narrows eight pixels at a time with one signed pack.
        const i16 bits = static_cast<i16>(static_cast<i32>(p << 16) >> 16);
        std::memcpy(out + 2 * i, &bits, 2);
    }
}

void pack_row_any(const u32* in, u8* out, i32 count, PixelLayout layout) {
    if (layout == PixelLayout::Rgb555)
        pack_row<PixelLayout::Rgb555>(in, out, count);
    else
        pack_row<PixelLayout::Rgb565>(in, out, count);
}

}  // namespace

struct PictureConverter::State {
    // One context for each output the library writes: 32 bits (also the
    // source of 16-bit layouts) and 24 bits. A context is made again when the
    // picture's width, range or alpha changes.
    struct Context {
        SwsContext* sws = nullptr;
        i32 width = 0;
        bool full_range = false;
        bool alpha = false;
    };
    Context contexts[2];
    // A band's planes, copied where the picture's own cannot be read as they are.
    std::vector<u8> planes[4];
    // A band of converted pixels.
    std::vector<u8> pixels;

    ~State() {
        for (Context& c : contexts) sws_freeContext(c.sws);
    }

    SwsContext* context(bool bits24, i32 width, bool full_range, bool alpha) {
        Context& c = contexts[bits24 ? 1 : 0];
        if (c.sws && c.width == width && c.full_range == full_range && c.alpha == alpha) return c.sws;
        sws_freeContext(c.sws);
        c = {};
        SwsContext* sws = sws_getContext(width, kBand, alpha ? AV_PIX_FMT_YUVA420P : AV_PIX_FMT_YUV420P, width, kBand,
                                         bits24 ? AV_PIX_FMT_BGR24 : AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr,
                                         nullptr);
        if (!sws) return nullptr;
        const int* bt601 = sws_getCoefficients(SWS_CS_ITU601);
        if (sws_setColorspaceDetails(sws, bt601, full_range ? 1 : 0, bt601, 1, 0, 1 << 16, 1 << 16) < 0) {
            sws_freeContext(sws);
            return nullptr;
        }
        c = {sws, width, full_range, alpha};
        return sws;
    }
};

PictureConverter::PictureConverter() : state_(std::make_unique<State>()) {}
PictureConverter::~PictureConverter() = default;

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

void pack_16bit(const u32* pixels, u16* out, i32 count, PixelLayout layout) {
    pack_row_any(pixels, reinterpret_cast<u8*>(out), count, layout);
}

Rect PictureConverter::convert(const PictureView& picture, Rect area, const Surface& target, i32 x, i32 y) {
    Rect none;
    if (!target.pixels || !picture.planes[0] || !picture.planes[1] || !picture.planes[2]) return none;
    if (picture.has_alpha && !picture.planes[3]) return none;
    if (picture.width <= 0 || picture.height <= 0) return none;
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

    const PixelLayout layout = target.layout;
    const bool bits24 = layout == PixelLayout::Rgb24;
    const bool wide = bits24 || layout == PixelLayout::Rgb32;
    const bool alpha = picture.has_alpha && layout == PixelLayout::Rgb32;
    const int out_bpp = bits24 ? 3 : 4;  // what the library writes
    const int bpp = bytes_per_pixel(layout);
    const i32 w = picture.width;
    const i32 cw = (w + 1) / 2;
    const i32 width = round_up(w, kAlign);
    SwsContext* sws = state_->context(bits24, width, picture.full_range, alpha);
    if (!sws) return none;

    const i32 first = static_cast<i32>(ay), end = static_cast<i32>(ay + ah);
    const i32 ax32 = static_cast<i32>(ax), aw32 = static_cast<i32>(aw);
    const bool whole_rows = ax == 0 && aw == w && width == w;
    for (i32 b0 = first & ~1; b0 < end; b0 += kBand) {
        const i32 rows = std::min(kBand, picture.height - b0);
        const i32 from = std::max(b0, first), to = std::min(b0 + rows, end);
        u8* target_row = target.pixels + (ty + (from - first)) * static_cast<i64>(target.pitch) + tx * bpp;

        // The band's planes: the picture's own where they hold whole 16-pixel
        // groups and an even number of rows, else copies padded to both.
        const u8* src[4];
        int strides[4];
        const i32 even_rows = round_up(rows, 2);
        if (width == w && rows == even_rows) {
            for (int p = 0; p < 4; ++p) {
                const i32 r = p == 1 || p == 2 ? b0 / 2 : b0;
                src[p] = picture.planes[p] ? picture.planes[p] + static_cast<i64>(r) * picture.strides[p] : nullptr;
                strides[p] = picture.strides[p];
            }
        } else {
            for (int p = 0; p < 4; ++p) {
                const bool chroma = p == 1 || p == 2;
                const i32 pw = chroma ? width / 2 : width, ph = chroma ? even_rows / 2 : even_rows;
                const i32 have_w = chroma ? cw : w, have_h = chroma ? (rows + 1) / 2 : rows;
                std::vector<u8>& plane = state_->planes[p];
                plane.assign(static_cast<size_t>(pw) * ph, 0);
                if (picture.planes[p] && (p < 3 || alpha)) {
                    const i32 r0 = chroma ? b0 / 2 : b0;
                    for (i32 r = 0; r < ph; ++r) {
                        // An odd last row is repeated: the library converts rows in pairs.
                        const i32 sr = r0 + std::min(r, have_h - 1);
                        std::memcpy(plane.data() + static_cast<size_t>(r) * pw,
                                    picture.planes[p] + static_cast<i64>(sr) * picture.strides[p], have_w);
                    }
                }
                src[p] = plane.data();
                strides[p] = pw;
            }
        }

        if (wide && whole_rows && from == b0 && to == b0 + rows && rows == even_rows) {
            // Straight into the surface.
            u8* dst[4] = {target_row, nullptr, nullptr, nullptr};
            int dst_strides[4] = {target.pitch, 0, 0, 0};
            if (sws_scale(sws, src, strides, 0, even_rows, dst, dst_strides) <= 0) return none;
            continue;
        }
        const i32 band_pitch = width * out_bpp;
        state_->pixels.resize(static_cast<size_t>(band_pitch) * kBand);
        u8* dst[4] = {state_->pixels.data(), nullptr, nullptr, nullptr};
        int dst_strides[4] = {band_pitch, 0, 0, 0};
        if (sws_scale(sws, src, strides, 0, even_rows, dst, dst_strides) <= 0) return none;
        for (i32 r = from; r < to; ++r, target_row += target.pitch) {
            const u8* band_row = state_->pixels.data() + static_cast<size_t>(r - b0) * band_pitch + ax32 * out_bpp;
            if (wide)
                std::memcpy(target_row, band_row, static_cast<size_t>(aw32) * bpp);
            else
                pack_row_any(reinterpret_cast<const u32*>(band_row), target_row, aw32, layout);
        }
    }
    return {static_cast<i32>(tx), static_cast<i32>(ty), aw32, static_cast<i32>(ah)};
}

Rect convert_picture(const PictureView& picture, Rect area, const Surface& target, i32 x, i32 y) {
    PictureConverter converter;
    return converter.convert(picture, area, target, x, y);
}

}  // namespace media
