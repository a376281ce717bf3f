// Sprite sets, run lists, occluders and one-colour shapes drawn into the
// room's pictures, and the blits of their boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/display.h"
#include "engine/memory.h"
#include "engine/present.h"
#include "scene/room_file.h"
#include "scene/sprites.h"
#include "engine/view.h"
#include "scene/walk.h"
#include "tests/engine/engine_fixture.h"
#include "tools/forge/pictures.h"
#include "tools/forge/sprite_file.h"

namespace {

using forge::Bytes;
using forge::SpriteFrame;
using forge::SpriteRun;

const char* const kFrameErrorCaption = "ERROR EN ANIMACI\xd3N: Fotograma fuera de rango";

constexpr u16 kRed = 0xF800;
constexpr u16 kGreen = 0x07E0;
constexpr u16 kBlue = 0x001F;

// Background and work picture of distinct, known contents.
u16 background_at(int x, int y) { return static_cast<u16>(0x1000 + y * 97 + x); }
u16 work_at(int x, int y) { return static_cast<u16>(0x8000 + y * 89 + x * 3); }

SpriteRun run(u16 x, u16 y, u8 kind, std::vector<u16> colours, std::vector<u8> alphas = {}) {
    SpriteRun r;
    r.x = x;
    r.y = y;
    r.kind = kind;
    r.colours = std::move(colours);
    r.alphas = std::move(alphas);
    return r;
}

SpriteFrame frame(u16 x, u16 width, u16 top, u16 last_row, std::vector<SpriteRun> runs) {
    SpriteFrame f;
    f.x = x;
    f.width = width;
    f.top = top;
    f.last_row = last_row;
    f.runs = std::move(runs);
    return f;
}

using test::use_555;
using test::use_565;

class Sprites : public test::HeadlessTest {
   protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        ASSERT_TRUE(allocate_engine_memory());
        use_565();
        build_blend_tables();
        sprite_pool = engine_pool_base + 14400000;
        sprite_pool_end = 0;
        scroll_x = scroll_y = 0;
        make_room(64, 32);
    }
    void TearDown() override {
        use_565();
        free_engine_memory();
        HeadlessTest::TearDown();
    }

    void make_room(u16 width, u16 height) {
        room_width = width;
        room_height = height;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                background_pixels[y * width + x] = background_at(x, y);
                room_view_picture[y * width + x] = work_at(x, y);
            }
    }
    // Places data in the sprite pool; its offset.
    u32 put(const Bytes& data) {
        u32 at = sprite_pool_end;
        std::memcpy(sprite_pool + at, data.data(), data.size());
        sprite_pool_end += static_cast<u32>(data.size());
        return at;
    }
    u16 view(int x, int y) const { return room_view_picture[y * room_width + x]; }
    u16 background(int x, int y) const { return background_pixels[y * room_width + x]; }
    // Every pixel of the work picture except the listed ones is untouched.
    void expect_untouched_except(const std::vector<std::pair<int, int>>& drawn) {
        for (int y = 0; y < room_height; ++y)
            for (int x = 0; x < room_width; ++x) {
                bool listed = false;
                for (auto [dx, dy] : drawn) listed = listed || (dx == x && dy == y);
                if (!listed) {
                    ASSERT_EQ(view(x, y), work_at(x, y)) << x << "," << y;
                }
            }
    }
};

TEST_F(Sprites, BlendTablesHoldPercentsAndRoundedThousandths) {
    struct Case {
        int p, v, percent;
    };
    for (Case c : {Case{0, 255, 0}, Case{100, 255, 255}, Case{50, 255, 127}, Case{33, 200, 66}, Case{99, 1, 0},
                   Case{100, 7, 7}, Case{1, 100, 1}})
        EXPECT_EQ(percent_table[c.p][c.v], c.percent) << c.p << "% of " << c.v;
    struct Alpha {
        int a, thousandths;
    };
    for (Alpha c : {Alpha{0, 0}, Alpha{1, 4}, Alpha{64, 251}, Alpha{127, 498}, Alpha{128, 502}, Alpha{254, 996},
                    Alpha{255, 1000}})
        EXPECT_EQ(alpha_to_thousandths[c.a], c.thousandths) << "alpha " << c.a;
}

TEST_F(Sprites, AFrameIndexAtTheCountShowsTheErrorAndUsesFrameZero) {
    u32 set = put(forge::build_sprite_set({frame(1, 2, 1, 1, {run(1, 1, 0, {kRed, kRed})}),
                                           frame(5, 1, 5, 5, {run(5, 5, 0, {kGreen})})}));
    draw_frame(sprite_pool, set, 2);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0], std::string(kFrameErrorCaption) + ": 2");
    EXPECT_EQ(plat::headless::message_boxes()[0].icon, plat::Icon::Exclamation);
    EXPECT_EQ(view(1, 1), kRed);
    EXPECT_EQ(view(2, 1), kRed);
    EXPECT_EQ(view(5, 5), work_at(5, 5));

    draw_frame(sprite_pool, set, 1);
    EXPECT_EQ(view(5, 5), kGreen);
    EXPECT_EQ(boxes().size(), 1u);
    // Once per call, for every frame operation.
    erase_frame(sprite_pool, set, 7);
    EXPECT_EQ(boxes().size(), 2u);
    EXPECT_EQ(view(1, 1), background(1, 1));
}

TEST_F(Sprites, ASetWithoutFramesShowsTheErrorAndDrawsNothing) {
    u32 set = put(forge::build_sprite_set({}));
    draw_frame(sprite_pool, set, 0);
    EXPECT_EQ(boxes().size(), 1u);
    expect_untouched_except({});
}

TEST_F(Sprites, MovedRunsAreCutToTheRoomAndPassedOverWhole) {
    u32 set = put(forge::build_sprite_set({frame(
        0, 64, 0, 40,
        {
            run(0, 2, 0, {1, 2, 3, 4, 5}),               // partly left of column 0
            run(4, 40, 1, {6, 7, 8}, {255, 255, 255}),   // below the room: passed over, 3 bytes a pixel
            run(10, 3, 0, {9, 10}),                      // read correctly after it
            run(1, 1, 1, {11, 12, 13, 14}, {255, 255, 255, 255}),  // two pixels left of column 0
        })}));
    draw_frame_at(sprite_pool, set, 0, -3, 0);
    EXPECT_EQ(view(0, 2), 4);
    EXPECT_EQ(view(1, 2), 5);
    EXPECT_EQ(view(7, 3), 9);
    EXPECT_EQ(view(8, 3), 10);
    EXPECT_EQ(view(0, 1), 13);
    EXPECT_EQ(view(1, 1), 14);
    expect_untouched_except({{0, 2}, {1, 2}, {7, 3}, {8, 3}, {0, 1}, {1, 1}});

    // Moved up and right: a run above row 0 is left out, one reaching past
    // the last column is cut there.
    make_room(64, 32);
    u32 wide = put(forge::build_sprite_set({frame(
        0, 10, 0, 5, {run(60, 0, 0, {1, 2, 3, 4, 5, 6}), run(60, 5, 0, {7, 8, 9, 10, 11, 12})})}));
    draw_frame_at(sprite_pool, wide, 0, 1, -2);
    EXPECT_EQ(view(61, 3), 7);
    EXPECT_EQ(view(63, 3), 9);
    expect_untouched_except({{61, 3}, {62, 3}, {63, 3}});
}

TEST_F(Sprites, DrawsTrustingTheDataAreStillCutToTheRoom) {
    u32 set = put(forge::build_sprite_set(
        {frame(0, 8, 0, 40, {run(60, 2, 0, {1, 2, 3, 4, 5, 6}), run(70, 3, 0, {7}), run(3, 32, 0, {8})})}));
    draw_frame(sprite_pool, set, 0);
    EXPECT_EQ(view(63, 2), 4);
    // Nothing spilled into the next row or below the room.
    expect_untouched_except({{60, 2}, {61, 2}, {62, 2}, {63, 2}});
}

TEST_F(Sprites, AlphaBlendsPerChannel) {
    struct Case {
        u16 source, destination;
        u8 alpha;
        u16 out;
    };
    const Case cases[] = {
        {0xFFFF, 0x1234, 0, 0x1234},    // alpha 0 keeps the destination
        {0xABCD, 0x1234, 255, 0xABCD},  // alpha 255 gives the source exactly
        {0xFFFF, 0x0000, 128, 0x7BEF},  // 15, 31, 15
        {0x0000, 0xFFFF, 128, 0x7BEF},
        {kRed, kBlue, 64, 0x3817},      // red 7, blue 23
    };
    for (const Case& c : cases) {
        EXPECT_EQ(blend_alpha_pixel(c.source, c.destination, c.alpha), c.out)
            << std::hex << c.source << " over " << c.destination << " at " << std::dec << int(c.alpha);
        make_room(64, 32);
        room_view_picture[0] = c.destination;
        u32 set = put(forge::build_sprite_set({frame(0, 1, 0, 0, {run(0, 0, 1, {c.source}, {c.alpha})})}));
        draw_frame(sprite_pool, set, 0);
        EXPECT_EQ(view(0, 0), c.out);
    }
}

TEST_F(Sprites, BlendsFollowTheDisplaysLayout) {
    use_555();
    // Red 31 over green 31 at half: 15 of each, in 5-5-5 places.
    EXPECT_EQ(blend_alpha_pixel(0x7C00, 0x03E0, 128), 0x3DE0);
    EXPECT_EQ(blend_alpha_pixel(0x7FFF, 0x1234, 255), 0x7FFF);
    EXPECT_EQ(blend_display_pixel(0x7C00, 500, 0x001F, 500), 0x3C0F);
    Bytes shape = forge::build_mask_sprite(0, 0, 0, 0, {{0, 0, {255, 128}}});
    u32 at = put(shape);
    room_view_picture[0] = 0x001F;
    room_view_picture[1] = 0x001F;
    draw_mask_sprite(sprite_pool + at, 0x7C00, 100, 0, 0);
    EXPECT_EQ(view(0, 0), 0x7C00);
    // Coverage 128: weight 502 of red 31 and 498 of blue 31.
    EXPECT_EQ(view(1, 0), (15 << 10) | 15);

    use_565();
    EXPECT_EQ(blend_display_pixel(0xF800, 500, 0x07E0, 500), blend_rgb565(0xF800, 500, 0x07E0, 500));
    EXPECT_EQ(blend_display_pixel(0xF81F, 300, 0x07FF, 700), blend_rgb565(0xF81F, 300, 0x07FF, 700));
}

// The arithmetic a blended pixel is defined by, channel by channel: the
// weight in single precision, the source's red and green products too, and
// the sums in double precision, truncated.
u16 reference_blend(u16 s, u16 d, u8 alpha, bool l555) {
    const u32 rs = l555 ? 10 : 11, gm = l555 ? 31 : 63;
    const u32 sc[3] = {(s >> rs) & 31u, (s >> 5) & gm, s & 31u}, dc[3] = {(d >> rs) & 31u, (d >> 5) & gm, d & 31u};
    u32 out[3];
    for (int c = 0; c < 3; ++c) {
        if (alpha == 0 || alpha == 255) {
            out[c] = alpha ? sc[c] : dc[c];
            continue;
        }
        const float a = static_cast<float>(alpha) * 0.003921569f;
        const float b = 1.0f - a;
        const double share = c < 2 ? static_cast<double>(static_cast<float>(sc[c]) * a) : static_cast<double>(sc[c]) * a;
        out[c] = static_cast<u32>(share + static_cast<double>(dc[c]) * b);
    }
    return static_cast<u16>(out[0] << rs | out[1] << 5 | out[2]);
}

// Pixel pairs in which every channel meets every pair of its values: green
// (the widest) runs through all pairs once, red and blue through theirs
// again and again, in different orders.
void every_channel_pair(bool l555, std::vector<u16>* source, std::vector<u16>* destination) {
    const u32 rs = l555 ? 10 : 11, gbits = l555 ? 5 : 6, pairs = 1u << (2 * gbits);
    source->clear();
    destination->clear();
    for (u32 k = 0; k < pairs; ++k) {
        const u32 g1 = k >> gbits, g2 = k & ((1u << gbits) - 1);
        const u32 r1 = (k >> 5) & 31, r2 = k & 31, b1 = k & 31, b2 = ((k >> 5) + 7) & 31;
        source->push_back(static_cast<u16>(r1 << rs | g1 << 5 | b1));
        destination->push_back(static_cast<u16>(r2 << rs | g2 << 5 | b2));
    }
}

// Every alpha with every pair of channel values, in both layouts: the runs
// (in spans longer than the blend works on at once) and the single pixel
// give exactly the defined arithmetic.
TEST_F(Sprites, BlendedRunsMatchTheArithmeticForEveryInput) {
    for (bool l555 : {false, true}) {
        l555 ? use_555() : use_565();
        std::vector<u16> source, destination;
        every_channel_pair(l555, &source, &destination);
        const u32 n = static_cast<u32>(source.size());
        for (int alpha = 0; alpha < 256; ++alpha) {
            std::vector<u16> out = destination;
            std::vector<u8> alphas(n, static_cast<u8>(alpha));
            blend_alpha_span(out.data(), source.data(), alphas.data(), n);
            for (u32 i = 0; i < n; ++i) {
                const u16 want = reference_blend(source[i], destination[i], static_cast<u8>(alpha), l555);
                ASSERT_EQ(out[i], want) << std::hex << source[i] << " over " << destination[i] << std::dec
                                        << " alpha " << alpha << (l555 ? " 555" : " 565");
                ASSERT_EQ(blend_alpha_pixel(source[i], destination[i], static_cast<u8>(alpha)), want);
            }
        }
    }
}

// A one-colour blend at every weight from 0 to 1000 with every pair of
// channel values, in both layouts, against the division it stands for.
TEST_F(Sprites, ColourBlendsMatchTheDivisionForEveryWeight) {
    for (bool l555 : {false, true}) {
        l555 ? use_555() : use_565();
        const u32 rs = l555 ? 10 : 11, gm = l555 ? 31 : 63;
        std::vector<u16> dst, weights;
        for (u32 w = 0; w <= 1000; ++w)
            for (u32 d = 0; d <= gm; ++d) {
                dst.push_back(static_cast<u16>((d & 31) << rs | d << 5 | (31 - (d & 31))));
                weights.push_back(static_cast<u16>(w));
            }
        for (u32 c = 0; c <= gm; ++c) {
            const u16 colour = static_cast<u16>(((c + 3) & 31) << rs | c << 5 | (c & 31));
            std::vector<u16> out = dst;
            blend_colour_span(out.data(), colour, weights.data(), static_cast<u32>(out.size()));
            for (size_t i = 0; i < out.size(); ++i) {
                const u32 w = weights[i];
                auto channel = [&](u32 shift, u32 mask) {
                    return ((colour >> shift & mask) * w + (dst[i] >> shift & mask) * (1000 - w)) / 1000 << shift;
                };
                const u16 want = static_cast<u16>(channel(rs, 31) | channel(5, gm) | channel(0, 31));
                ASSERT_EQ(out[i], want) << std::hex << colour << " over " << dst[i] << std::dec << " weight " << w;
            }
        }
    }
}

// Every level with every coverage byte of a shape: its weight through the
// tables, blended as blend_display_pixel blends.
TEST_F(Sprites, MaskSpritesBlendEveryLevelAndCoverage) {
    make_room(256, 8);
    std::vector<u8> coverage(256);
    for (int c = 0; c < 256; ++c) coverage[c] = static_cast<u8>(c);
    u32 at = put(forge::build_mask_sprite(0, 255, 0, 0, {{0, 0, coverage}}));
    const u16 colour = 0xB5A6;
    for (int level = 0; level <= 100; ++level) {
        make_room(256, 8);
        draw_mask_sprite(sprite_pool + at, colour, static_cast<u8>(level), 0, 3);
        for (int c = 0; c < 256; ++c) {
            const u32 w = alpha_to_thousandths[percent_table[level][c]];
            ASSERT_EQ(view(c, 3), blend_display_pixel(colour, w, work_at(c, 3), 1000 - w)) << level << " " << c;
        }
    }
}

TEST_F(Sprites, MaskSpritesBlendByLevelAndCoverage) {
    Bytes shape = forge::build_mask_sprite(0, 2, 0, 1, {{0, 0, {255, 255, 0}}, {1, 1, {255, 40}}});
    u32 at = put(shape);
    const u16 colour = 0x4A69;
    draw_mask_sprite(sprite_pool + at, colour, 0, 10, 5);
    expect_untouched_except({});
    draw_mask_sprite(sprite_pool + at, colour, 100, 10, 5);
    EXPECT_EQ(view(10, 5), colour);
    EXPECT_EQ(view(11, 5), colour);
    EXPECT_EQ(view(12, 5), work_at(12, 5));  // coverage 0
    EXPECT_EQ(view(11, 6), colour);
    u32 w = alpha_to_thousandths[percent_table[100][40]];
    EXPECT_EQ(view(12, 6), blend_rgb565(colour, w, work_at(12, 6), 1000 - w));
    // Level 50 of full coverage: weight 498.
    make_room(64, 32);
    draw_mask_sprite(sprite_pool + at, colour, 50, 10, 5);
    EXPECT_EQ(view(10, 5), blend_rgb565(colour, 498, work_at(10, 5), 502));
    erase_mask_sprite(sprite_pool + at, 10, 5);
    EXPECT_EQ(view(10, 5), background(10, 5));
    EXPECT_EQ(view(12, 6), background(12, 6));
    EXPECT_EQ(view(13, 6), work_at(13, 6));
}

TEST_F(Sprites, MaskSpritesAreCutToTheRoomAndTheView) {
    make_room(1200, 700);
    scroll_x = 100;
    scroll_y = 50;
    std::vector<forge::MaskRun> runs = {
        {0, 0, std::vector<u8>(20, 255)},     // drawn at 90, 60: the first ten columns left of the view
        {0, 590, std::vector<u8>(4, 255)},    // row 650: below the view (its last row is 649)
        {1100, 1, std::vector<u8>(30, 255)},  // columns 1190-1219 of row 61
    };
    u32 at = put(forge::build_mask_sprite(0, 1130, 0, 590, runs));
    draw_mask_sprite(sprite_pool + at, 0x0001, 100, 90, 60);
    for (int x = 100; x < 110; ++x) EXPECT_EQ(view(x, 60), 1) << x;
    EXPECT_EQ(view(99, 60), work_at(99, 60));
    EXPECT_EQ(view(90, 650), work_at(90, 650));
    EXPECT_EQ(view(1190, 61), work_at(1190, 61));  // right of the view (its last column is 1123)

    // The view reaching past the room: the run is cut at the room's last column.
    make_room(1200, 700);
    scroll_x = 300;
    draw_mask_sprite(sprite_pool + at, 0x0001, 100, 90, 60);
    EXPECT_EQ(view(1190, 61), 1);
    EXPECT_EQ(view(1199, 61), 1);
    EXPECT_EQ(view(0, 62), work_at(0, 62));
    EXPECT_EQ(view(109, 60), work_at(109, 60));

    // A shape left of the room's first column.
    make_room(1200, 700);
    scroll_x = 0;
    draw_mask_sprite(sprite_pool + at, 0x0001, 100, -5, 60);
    EXPECT_EQ(view(0, 60), 1);
    EXPECT_EQ(view(14, 60), 1);
    EXPECT_EQ(view(15, 60), work_at(15, 60));
    EXPECT_EQ(view(1199, 59), work_at(1199, 59));
    erase_mask_sprite(sprite_pool + at, -5, 60);
    EXPECT_EQ(view(0, 60), background(0, 60));
    EXPECT_EQ(view(1199, 59), work_at(1199, 59));
}

TEST_F(Sprites, ErasingCopiesTheFramesBoxCutToTheRoom) {
    u32 set = put(forge::build_sprite_set(
        {frame(2, 3, 4, 5, {}), frame(60, 10, 30, 40, {}), frame(1, 1, 9, 8, {})}));
    erase_frame(sprite_pool, set, 0);
    for (int y = 4; y <= 5; ++y)
        for (int x = 2; x <= 4; ++x) EXPECT_EQ(view(x, y), background(x, y));
    EXPECT_EQ(view(5, 4), work_at(5, 4));
    make_room(64, 32);
    erase_frame(sprite_pool, set, 1);  // reaches past the last column and row
    EXPECT_EQ(view(63, 31), background(63, 31));
    EXPECT_EQ(view(59, 31), work_at(59, 31));
    EXPECT_EQ(view(0, 0), work_at(0, 0));
    make_room(64, 32);
    erase_frame(sprite_pool, set, 2);  // top below the last row: nothing
    expect_untouched_except({});
    erase_frame_at(sprite_pool, set, 0, -3, -4);  // columns -1..1, rows 0..1
    EXPECT_EQ(view(0, 0), background(0, 0));
    EXPECT_EQ(view(1, 1), background(1, 1));
    EXPECT_EQ(view(2, 1), work_at(2, 1));
    EXPECT_EQ(view(63, 31), work_at(63, 31));
}

TEST_F(Sprites, RunListsDrawEraseAndPaintTheBackground) {
    u32 list = put(forge::build_run_list({run(3, 2, 0, {kRed, kGreen}), run(5, 3, 1, {kBlue}, {255})}));
    draw_run_list(list);
    EXPECT_EQ(view(3, 2), kRed);
    EXPECT_EQ(view(4, 2), kGreen);
    EXPECT_EQ(view(5, 3), kBlue);
    erase_run_list(list);
    EXPECT_EQ(view(3, 2), background(3, 2));
    EXPECT_EQ(view(5, 3), background(5, 3));

    draw_run_list_at(list, -4, 1);  // the first pixel of the first run is cut
    EXPECT_EQ(view(0, 3), kGreen);
    EXPECT_EQ(view(1, 4), kBlue);
    erase_run_list_at(list, -4, 1);
    EXPECT_EQ(view(0, 3), background(0, 3));
    EXPECT_EQ(view(1, 4), background(1, 4));

    paint_run_list_into_background(list);
    EXPECT_EQ(background(3, 2), kRed);
    EXPECT_EQ(view(3, 2), background_at(3, 2));  // the work picture is left alone
    erase_run_list(list);
    EXPECT_EQ(view(3, 2), kRed);
}

TEST_F(Sprites, AForegroundRunListBlendsOnlyOverWhatWasDrawn) {
    for (int i = 0; i < 64 * 32; ++i) room_view_picture[i] = background_pixels[i];
    u32 list = put(forge::build_run_list({run(0, 0, 1, {kRed, kRed}, {255, 128}), run(0, 1, 0, {kGreen})}));
    draw_foreground_run_list(list);
    EXPECT_EQ(view(0, 0), background(0, 0));
    EXPECT_EQ(view(1, 0), background(1, 0));
    EXPECT_EQ(view(0, 1), kGreen);
    // Something drawn under the first pixel: the list covers it.
    room_view_picture[0] = 0;
    draw_foreground_run_list(list);
    EXPECT_EQ(view(0, 0), kRed);
    EXPECT_EQ(view(1, 0), background(1, 0));
}

TEST_F(Sprites, OccludersRepaintTheSceneryOverThePlayer) {
    std::vector<forge::OccluderRun> runs = {
        {10, 3, 0, 4, {}},    // above the rectangle
        {0, 5, 0, 10, {}},    // ends left of it (0 + 10 = left)
        {8, 6, 0, 4, {}},     // overlaps: painted whole, columns 8-11
        {21, 7, 0, 3, {}},    // right of it
        {12, 8, 1, 3, {255, 0, 128}},
        {12, 11, 0, 2, {}},   // below the last row: the list ends
        {12, 9, 0, 2, {}},    // never reached
    };
    u32 list = put(forge::build_occluder_list(runs));
    player_step.erase_x1 = 10;
    player_step.erase_x2 = 20;
    player_step.erase_y1 = 5;
    player_step.erase_y2 = 10;
    draw_occluders_over_player(list);
    for (int x = 8; x < 12; ++x) EXPECT_EQ(view(x, 6), background(x, 6));
    EXPECT_EQ(view(12, 8), background(12, 8));
    EXPECT_EQ(view(13, 8), work_at(13, 8));
    EXPECT_EQ(view(14, 8), blend_alpha_pixel(background(14, 8), work_at(14, 8), 128));
    expect_untouched_except({{8, 6}, {9, 6}, {10, 6}, {11, 6}, {12, 8}, {13, 8}, {14, 8}});
}

TEST_F(Sprites, OccludersInTheViewCoverTheVisibleRows) {
    make_room(64, 700);
    scroll_y = 4;
    std::vector<forge::OccluderRun> runs = {
        {0, 3, 0, 2, {}}, {0, 4, 0, 2, {}}, {60, 603, 0, 10, {}}, {0, 604, 0, 2, {}}, {0, 605, 0, 2, {}},
    };
    u32 list = put(forge::build_occluder_list(runs));
    draw_occluders_in_view(list);
    EXPECT_EQ(view(0, 3), work_at(0, 3));
    EXPECT_EQ(view(1, 4), background(1, 4));
    EXPECT_EQ(view(63, 603), background(63, 603));  // cut at the last column
    EXPECT_EQ(view(0, 604), work_at(0, 604));
    EXPECT_EQ(view(0, 605), work_at(0, 605));
}

TEST_F(Sprites, StampingWritesTheShapeIntoAMask) {
    std::vector<u8> mask(64 * 32, 0);
    u32 set = put(forge::build_sprite_set({frame(0, 4, 0, 1, {run(2, 1, 0, {1, 1}), run(62, 0, 1, {1, 1, 1}, {7, 8, 9})})}));
    stamp_frame_mask(sprite_pool, set, 0, mask.data());
    EXPECT_EQ(mask[64 + 2], 255);
    EXPECT_EQ(mask[64 + 3], 255);
    EXPECT_EQ(mask[62], 7);
    EXPECT_EQ(mask[63], 8);
    EXPECT_EQ(mask[64], 0);  // the third pixel lies past the room
    EXPECT_EQ(std::count(mask.begin(), mask.end(), 0), 64 * 32 - 4);
}

TEST_F(Sprites, NothingIsReadFromABankNotLoadedOrPastItsBuffer) {
    draw_frame(sprite_pool, kNoBank, 0);
    draw_run_list(kNoBank);
    draw_occluders_in_view(kNoBank);
    erase_frame(sprite_pool, kEnginePoolBytes, 0);
    std::vector<u8> elsewhere(64, 0);
    draw_mask_sprite(elsewhere.data(), 1, 100, 0, 0);
    expect_untouched_except({});
    EXPECT_TRUE(boxes().empty());

    // A set whose last run claims more pixels than the engine block holds:
    // the runs before it are drawn, the reader stops at the block's end.
    Bytes set = forge::build_sprite_set({frame(0, 2, 0, 0, {run(0, 0, 0, {kRed}), run(1, 0, 0, {kGreen, kGreen})})});
    set.resize(set.size() - 2);
    u8* end_of_block = engine_pool_base + kEnginePoolBytes - set.size();
    std::memcpy(end_of_block, set.data(), set.size());
    draw_frame(end_of_block, 0, 0);
    EXPECT_EQ(view(0, 0), kRed);
    EXPECT_EQ(view(1, 0), work_at(1, 0));
}

// Blits of frame boxes and of the view, seen on the back buffer.
class SpriteBlits : public test::EngineTest {
   protected:
    void SetUp() override {
        EngineTest::SetUp();
        start_display("565");
        room_width = 1200;
        room_height = 700;
        for (int i = 0; i < 1200 * 700; ++i) room_view_picture[i] = static_cast<u16>(i * 7 + 1);
        sprite_pool = engine_pool_base + 14400000;
        scroll_x = 100;
        scroll_y = 50;
        clear_back_buffer(1);
        frame_dirty = 0;
    }
    u32 put_set(const std::vector<SpriteFrame>& frames) {
        Bytes set = forge::build_sprite_set(frames);
        std::memcpy(sprite_pool, set.data(), set.size());
        return 0;
    }
    std::vector<u8> view_row(int room_y, int room_x, int count) {
        return expected_pixels(room_view_picture + room_y * 1200 + room_x, count);
    }
    std::vector<u8> black(int count) { return std::vector<u8>(static_cast<size_t>(count) * 2, 0); }
};

TEST_F(SpriteBlits, AFrameOutsideTheViewBlitsNothing) {
    u32 set = put_set({frame(1124, 20, 60, 70, {}), frame(10, 90, 60, 70, {}), frame(500, 10, 650, 660, {})});
    for (u16 f = 0; f < 3; ++f) blit_frame_rect(sprite_pool, set, f);
    EXPECT_EQ(frame_dirty, 0u);
}

TEST_F(SpriteBlits, AFrameAcrossTheViewsLeftEdgeIsBlittedFromTheScroll) {
    u32 set = put_set({frame(90, 30, 60, 61, {})});
    blit_frame_rect(sprite_pool, set, 0);
    // Room columns 100-119 at screen columns 0-19, rows 60-61 at screen 94-95.
    EXPECT_EQ(back_row(94, 0, 20), view_row(60, 100, 20));
    EXPECT_EQ(back_row(95, 0, 20), view_row(61, 100, 20));
    EXPECT_EQ(back_row(94, 20, 1), black(1));
    EXPECT_EQ(back_row(93, 0, 1), black(1));
    // Moved: the same box 30 to the right and 2 down.
    blit_frame_rect_at(sprite_pool, set, 0, 30, 2);
    EXPECT_EQ(back_row(97, 20, 30), view_row(63, 120, 30));
}

TEST_F(SpriteBlits, TheViewIsExactlyTheWindowAtTheScroll) {
    blit_view();
    EXPECT_EQ(back_row(84, 0, 1024), view_row(50, 100, 1024));
    EXPECT_EQ(back_row(683, 0, 1024), view_row(649, 100, 1024));
    EXPECT_EQ(back_row(83, 0, 1024), black(1024));
    EXPECT_EQ(back_row(684, 0, 1024), black(1024));
}

}  // namespace
