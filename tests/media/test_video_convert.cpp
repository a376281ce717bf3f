// YUV(A) to the surface layouts: every layout against a reference formula,
// the forge's colours coming back, rectangles and clipping.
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

// BT.601 in doubles, as a reference for the fixed-point converter.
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

// The largest error a layout allows per channel: its truncated bits, plus one.
int tolerance(PixelLayout layout, int channel) {
    switch (layout) {
        case PixelLayout::Rgb565:
            return channel == 1 ? 4 : 8;
        case PixelLayout::Rgb555:
            return 8;
        default:
            return 1;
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

TEST(VideoConvert, PixelHelperMatchesTheConverter) {
    u8 r, g, b;
    media::yuv_to_rgb(16, 128, 128, false, &r, &g, &b);
    EXPECT_EQ(r + g + b, 0);
    media::yuv_to_rgb(235, 128, 128, false, &r, &g, &b);
    EXPECT_EQ(r, 255);
    EXPECT_EQ(g, 255);
    EXPECT_EQ(b, 255);
    media::yuv_to_rgb(255, 128, 128, true, &r, &g, &b);
    EXPECT_EQ(r & g & b, 255);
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
    for (PixelLayout layout : kLayouts) {
        SCOPED_TRACE(static_cast<int>(layout));
        Buffer whole(160, 112, layout);
        ASSERT_TRUE(video->copy_frame(whole.surface, 0, 0));
        Buffer part(200, 150, layout);
        const media::Rect area{33, 17, 41, 29};  // odd edges: chroma shared with neighbours
        ASSERT_TRUE(video->copy_rect(part.surface, area, 5, 90));
        const int bpp = media::bytes_per_pixel(layout);
        for (int y = 0; y < 150; ++y) {
            for (int x = 0; x < 200; ++x) {
                const u8* got = part.surface.pixels + y * part.surface.pitch + x * bpp;
                bool inside = x >= 5 && x < 5 + 41 && y >= 90 && y < 90 + 29;
                if (inside) {
                    const u8* want = whole.surface.pixels + (y - 90 + 17) * whole.surface.pitch + (x - 5 + 33) * bpp;
                    ASSERT_EQ(std::memcmp(got, want, bpp), 0) << x << "," << y;
                } else {
                    for (int i = 0; i < bpp; ++i) ASSERT_EQ(got[i], 0xA5) << x << "," << y;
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
