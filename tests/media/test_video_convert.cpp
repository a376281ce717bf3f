// YUV(A) to the surface layouts: every layout against a reference formula,
// the 16-bit pack, the forge's colours coming back, rectangles and clipping.
#include <climits>
#include <cmath>
#include <cstring>

#include "tests/media/test_video_support.h"

namespace {

using media::PixelLayout;

// A small synthetic picture with every Y, U and V value somewhere.
struct Synthetic {
    std::vector<u8> y, u, v, a;
    media::PictureView view;
    Synthetic(int w, int h, bool full, bool alpha) : y(w * h), u(((w + 1) / 2) * ((h + 1) / 2)), v(u.size()), a(w * h) {
        for (size_t i = 0; i < y.size(); ++i) y[i] = static_cast<u8>(i * 7);
        for (size_t i = 0; i < u.size(); ++i) {
            u[i] = static_cast<u8>(i * 13 + 5);
            v[i] = static_cast<u8>(255 - i * 11);
        }
        for (size_t i = 0; i < a.size(); ++i) a[i] = static_cast<u8>(i * 3);
        view.planes[0] = y.data();
        view.planes[1] = u.data();
        view.planes[2] = v.data();
        view.planes[3] = alpha ? a.data() : nullptr;
        view.strides[0] = w;
        view.strides[1] = view.strides[2] = (w + 1) / 2;
        view.strides[3] = w;
        view.width = w;
        view.height = h;
        view.has_alpha = alpha;
        view.full_range = full;
    }
};

// BT.601 in doubles, as a reference for the library's fixed-point converter.
void reference_rgb(u8 y, u8 u, u8 v, bool full, double* r, double* g, double* b) {
    double Y = full ? y : (y - 16) * 255.0 / 219.0;
    double U = (u - 128) * (full ? 1.0 : 255.0 / 224.0);
    double V = (v - 128) * (full ? 1.0 : 255.0 / 224.0);
    *r = std::clamp(Y + 1.402 * V, 0.0, 255.0);
    *g = std::clamp(Y - 0.344136 * U - 0.714136 * V, 0.0, 255.0);
    *b = std::clamp(Y + 1.772 * U, 0.0, 255.0);
}

struct Pixel {
    int r, g, b, a;
};

// Reads a pixel back as 8-bit channels scaled from the layout's bits.
Pixel read_pixel(const media::Surface& s, int x, int y) {
    const u8* p = s.pixels + y * s.pitch + x * media::bytes_per_pixel(s.layout);
    switch (s.layout) {
        case PixelLayout::Rgb565: {
            int v = p[0] | p[1] << 8;
            return {(v >> 11) << 3, ((v >> 5) & 63) << 2, (v & 31) << 3, 255};
        }
        case PixelLayout::Rgb555: {
            int v = p[0] | p[1] << 8;
            EXPECT_EQ(v & 0x8000, 0);
            return {((v >> 10) & 31) << 3, ((v >> 5) & 31) << 3, (v & 31) << 3, 255};
        }
        case PixelLayout::Rgb24:
            return {p[2], p[1], p[0], 255};
        case PixelLayout::Rgb32:
            return {p[2], p[1], p[0], p[3]};
    }
    return {};
}

// libswscale works in fixed point with coefficients of about 13 bits and
// rounds differently in its C and SIMD paths (which differ by machine): its
// 8-bit channels lie within 3 of BT.601 worked out exactly, for every Y, U
// and V of both ranges. That is far below what a test tells apart (the
// forge's colours differ by 40 and more in some channel) and below what an
// eye sees in a moving picture, so no video test compares exact pixels.
constexpr int kLibraryError = 3;

// The largest error a layout allows per channel: its truncated bits (a
// 16-bit pixel reads back with zeros below them), plus the library's error.
int tolerance(PixelLayout layout, int channel) {
    switch (layout) {
        case PixelLayout::Rgb565:
            return (channel == 1 ? 3 : 7) + kLibraryError;
        case PixelLayout::Rgb555:
            return 7 + kLibraryError;
        default:
            return kLibraryError;
    }
}

struct Buffer {
    std::vector<u8> bytes;
    media::Surface surface;
    Buffer(int w, int h, PixelLayout layout, int extra_pitch = 12) {
        surface.layout = layout;
        surface.width = w;
        surface.height = h;
        surface.pitch = w * media::bytes_per_pixel(layout) + extra_pitch;
        bytes.assign(static_cast<size_t>(surface.pitch) * h, 0xA5);
        surface.pixels = bytes.data();
    }
};

const PixelLayout kLayouts[] = {PixelLayout::Rgb565, PixelLayout::Rgb555, PixelLayout::Rgb24, PixelLayout::Rgb32};

TEST(VideoConvert, EveryLayoutFollowsTheFormula) {
    for (bool full : {false, true}) {
        for (bool alpha : {false, true}) {
            Synthetic pic(37, 21, full, alpha);
            for (PixelLayout layout : kLayouts) {
                SCOPED_TRACE(testing::Message() << "layout " << static_cast<int>(layout) << " full " << full << " alpha " << alpha);
                Buffer buf(37, 21, layout);
                media::Rect done = media::convert_picture(pic.view, {0, 0, 37, 21}, buf.surface, 0, 0);
                EXPECT_EQ(done.w, 37);
                EXPECT_EQ(done.h, 21);
                int bad = 0;
                for (int y = 0; y < 21; ++y) {
                    for (int x = 0; x < 37; ++x) {
                        double r, g, b;
                        int ci = (y / 2) * 19 + x / 2;
                        reference_rgb(pic.y[y * 37 + x], pic.u[ci], pic.v[ci], full, &r, &g, &b);
                        Pixel p = read_pixel(buf.surface, x, y);
                        double want[3] = {r, g, b};
                        int got[3] = {p.r, p.g, p.b};
                        for (int c = 0; c < 3; ++c)
                            if (std::abs(got[c] - want[c]) > tolerance(layout, c) && bad++ < 5)
                                ADD_FAILURE() << x << "," << y << " channel " << c << ": " << got[c] << " vs " << want[c];
                        if (layout == PixelLayout::Rgb32) {
                            EXPECT_EQ(p.a, alpha ? pic.a[y * 37 + x] : 255);
                        }
                    }
                    // The bytes past the row's pixels are not touched.
                    const u8* pad = buf.surface.pixels + y * buf.surface.pitch + 37 * media::bytes_per_pixel(layout);
                    for (int i = 0; i < 12; ++i) EXPECT_EQ(pad[i], 0xA5);
                }
            }
        }
    }
}

// Black and white of both ranges come out exactly: limited range spreads
// 16-235 over the whole scale, full range keeps 255.
TEST(VideoConvert, BlackAndWhiteOfBothRangesAreExact) {
    struct Case {
        u8 y;
        bool full;
        int want;
    } cases[] = {{16, false, 0}, {235, false, 255}, {0, true, 0}, {255, true, 255}, {0, false, 0}, {255, false, 255}};
    for (const Case& c : cases) {
        Synthetic pic(16, 2, c.full, false);
        std::fill(pic.y.begin(), pic.y.end(), c.y);
        std::fill(pic.u.begin(), pic.u.end(), 128);
        std::fill(pic.v.begin(), pic.v.end(), 128);
        for (PixelLayout layout : {PixelLayout::Rgb24, PixelLayout::Rgb32}) {
            Buffer buf(16, 2, layout);
            ASSERT_EQ(media::convert_picture(pic.view, {0, 0, 16, 2}, buf.surface, 0, 0).w, 16);
            Pixel p = read_pixel(buf.surface, 7, 1);
            EXPECT_EQ(p.r, c.want) << int(c.y) << " full " << c.full;
            EXPECT_EQ(p.g, c.want) << int(c.y) << " full " << c.full;
            EXPECT_EQ(p.b, c.want) << int(c.y) << " full " << c.full;
        }
    }
}

// The 16-bit pack keeps the top bits of each channel, for every colour.
TEST(VideoConvert, SixteenBitPackTruncatesEveryColour) {
    std::vector<u32> in(1 << 16);
    std::vector<u16> out(in.size());
    for (u32 red = 0; red < 256; ++red) {
        for (u32 i = 0; i < in.size(); ++i) in[i] = 0xA5000000u | red << 16 | i;  // the top byte is ignored
        for (PixelLayout layout : {PixelLayout::Rgb565, PixelLayout::Rgb555}) {
            // An odd count and an offset start: the vector loop's head and tail.
            media::pack_16bit(in.data() + 1, out.data() + 1, static_cast<i32>(in.size()) - 2, layout);
            for (u32 i = 1; i + 1 < in.size(); ++i) {
                const u32 g = i >> 8, b = i & 0xFF;
                const u32 want = layout == PixelLayout::Rgb565 ? (red >> 3) << 11 | (g >> 2) << 5 | b >> 3
                                                               : (red >> 3) << 10 | (g >> 3) << 5 | b >> 3;
                ASSERT_EQ(out[i], want) << std::hex << in[i] << " layout " << static_cast<int>(layout);
            }
        }
    }
}

// The colours the forge drew come back through the decoder and the converter.
TEST(VideoConvert, ForgedColoursComeBack) {
    for (char version : {'b', 'h', 'i', 'k'}) {
        SCOPED_TRACE(std::string("version ") + version);
        forge::VideoPlan plan = test::small_plan(version);
        auto frames = test::numbered_frames(plan, 12);
        auto video = test::open_bytes(forge::build_video(plan, frames));
        ASSERT_TRUE(video);
        video->go_to(12);
        ASSERT_TRUE(video->decode());
        Buffer buf(160, 112, PixelLayout::Rgb32);
        ASSERT_TRUE(video->copy_frame(buf.surface, 0, 0));
        for (u32 y = 0; y < 112; y += 5) {
            for (u32 x = 0; x < 160; x += 3) {
                const forge::Rgba& want = frames[11].pixel(x, y);
                Pixel p = read_pixel(buf.surface, x, y);
                EXPECT_NEAR(p.r, want.r, 3) << x << "," << y;
                EXPECT_NEAR(p.g, want.g, 3) << x << "," << y;
                EXPECT_NEAR(p.b, want.b, 3) << x << "," << y;
            }
        }
        // The digit cells of "12" are drawn in the digit colour.
        int digits = 0;
        for (u32 row = 0; row < 7; ++row)
            for (u32 col = 0; col < 10; ++col)
                if (forge::numbered_digit_cell(160, 112, 12, col, row)) {
                    ++digits;
                    EXPECT_NEAR(read_pixel(buf.surface, col * 16 + 8, row * 16 + 8).r, forge::numbered_digit_colour().r, 3);
                }
        EXPECT_GT(digits, 10);
    }
}

// A rectangle of a frame lands where asked, equal to the same pixels of a
// whole-frame copy, and nothing else on the surface changes.
TEST(VideoConvert, RectangleCopyTakesOnlyItsArea) {
    forge::VideoPlan plan = test::small_plan('i', true);
    auto video = test::open_bytes(forge::build_video(plan, test::numbered_frames(plan, 3)));
    ASSERT_TRUE(video);
    ASSERT_TRUE(video->decode());
    // Besides the forged frame, a ragged picture: neither size a multiple of
    // the converter's bands and groups.
    Synthetic ragged(37, 21, false, true);
    media::PictureConverter converter;
    struct Source {
        const media::PictureView* view;
        media::Rect area;
    };
    const Source sources[] = {
        {video->picture(), {33, 17, 41, 29}},  // odd edges: chroma shared with neighbours
        {&ragged.view, {3, 5, 31, 16}},
    };
    for (const Source& source : sources) {
        for (PixelLayout layout : kLayouts) {
            SCOPED_TRACE(testing::Message() << source.view->width << " layout " << static_cast<int>(layout));
            const media::Rect area = source.area;
            Buffer whole(source.view->width, source.view->height, layout);
            Buffer part(200, 150, layout);
            if (source.view == video->picture()) {
                ASSERT_TRUE(video->copy_frame(whole.surface, 0, 0));
                ASSERT_TRUE(video->copy_rect(part.surface, area, 5, 90));
            } else {
                ASSERT_EQ(converter.convert(*source.view, {0, 0, 37, 21}, whole.surface, 0, 0).w, 37);
                ASSERT_EQ(converter.convert(*source.view, area, part.surface, 5, 90).w, area.w);
            }
            const int bpp = media::bytes_per_pixel(layout);
            for (int y = 0; y < 150; ++y) {
                for (int x = 0; x < 200; ++x) {
                    const u8* got = part.surface.pixels + y * part.surface.pitch + x * bpp;
                    bool inside = x >= 5 && x < 5 + area.w && y >= 90 && y < 90 + area.h;
                    if (inside) {
                        const u8* want =
                            whole.surface.pixels + (y - 90 + area.y) * whole.surface.pitch + (x - 5 + area.x) * bpp;
                        ASSERT_EQ(std::memcmp(got, want, bpp), 0) << x << "," << y;
                    } else {
                        for (int i = 0; i < bpp; ++i) ASSERT_EQ(got[i], 0xA5) << x << "," << y;
                    }
                }
            }
        }
    }
}

TEST(VideoConvert, RectanglesAndFramesAreClippedToBothSides) {
    Synthetic pic(64, 48, false, false);
    Buffer buf(50, 40, PixelLayout::Rgb565);
    struct Case {
        media::Rect area;
        int x, y;
        media::Rect written;
    };
    const Case cases[] = {
        {{0, 0, 64, 48}, 0, 0, {0, 0, 50, 40}},                  // picture bigger than the surface
        {{0, 0, 64, 48}, 30, 35, {30, 35, 20, 5}},               // placed near the corner
        {{-10, -5, 20, 20}, 0, 0, {10, 5, 10, 15}},              // area starting before the picture
        {{60, 40, 30, 30}, 0, 0, {0, 0, 4, 8}},                  // area running past the picture
        {{0, 0, 10, 10}, -4, -6, {0, 0, 6, 4}},                  // target above and left of the surface
        {{0, 0, INT_MAX, INT_MAX}, 0, 0, {0, 0, 50, 40}},        // huge sizes
        {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, 0, 0, {0, 0, 0, 0}},
        {{0, 0, 10, 10}, 50, 0, {0, 0, 0, 0}},                   // entirely off the surface
        {{70, 0, 10, 10}, 0, 0, {0, 0, 0, 0}},                   // entirely off the picture
        {{5, 5, -3, 4}, 0, 0, {0, 0, 0, 0}},                     // negative size
    };
    for (const Case& c : cases) {
        media::Rect w = media::convert_picture(pic.view, c.area, buf.surface, c.x, c.y);
        EXPECT_EQ(w.w, c.written.w);
        EXPECT_EQ(w.h, c.written.h);
        if (w.w) {
            EXPECT_EQ(w.x, c.written.x);
            EXPECT_EQ(w.y, c.written.y);
        }
    }
    // A 1024x768 surface takes a bigger frame only up to its own size.
    forge::VideoPlan plan = test::small_plan('i');
    plan.width = 1100;
    plan.height = 800;
    auto video = test::open_bytes(forge::build_video(plan, test::numbered_frames(plan, 1)));
    ASSERT_TRUE(video);
    ASSERT_TRUE(video->decode());
    Buffer screen(1024, 768, PixelLayout::Rgb32, 0);
    EXPECT_TRUE(video->copy_frame(screen.surface, 0, 0));
    EXPECT_TRUE(video->copy_rect(screen.surface, {1000, 700, 500, 500}, 900, 600));
    // A surface whose pitch is too small for its width is not written.
    media::Surface narrow = screen.surface;
    narrow.pitch = 100;
    EXPECT_FALSE(video->copy_frame(narrow, 0, 0));
}

TEST(VideoConvert, NothingToCopyBeforeTheFirstPicture) {
    forge::VideoPlan plan = test::small_plan('i');
    auto video = test::open_bytes(forge::build_video(plan, test::numbered_frames(plan, 2)));
    ASSERT_TRUE(video);
    Buffer buf(160, 112, PixelLayout::Rgb565);
    EXPECT_FALSE(video->copy_frame(buf.surface, 0, 0));
    EXPECT_FALSE(video->copy_rect(buf.surface, {0, 0, 8, 8}, 0, 0));
    EXPECT_EQ(buf.bytes[0], 0xA5);
}

}  // namespace
