/*
 * Checks the conversion of 5-6-5 pixels to 5-5-5 on single values, pixel arrays, sprite sets, run
 * lists in the sprite pool and the room background. Sprite sets and run lists are built by the
 * forge tools and converted in place. They are then compared with the same structures built from
 * already converted colours, so headers, positions and alpha bytes must come through unchanged.
 * Guard bytes and cut or corrupt sets check that nothing outside the given size is touched.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/memory.h"
#include "engine/pixel_convert.h"
#include "scene/room_file.h"
#include "tools/forge/sprite_file.h"

namespace {

// Blue stays, while red and green move down one bit and green loses its lowest bit. So 0x0020
// (green 1) gives 0 and 0x0040 (green 2) gives 0x0020.
TEST(PixelConvert, RedAndGreenMoveDownOneBit) {
    struct Case {
        u16 in, out;
    } cases[] = {{0xFFFF, 0x7FFF}, {0x07E0, 0x03E0}, {0xF800, 0x7C00}, {0x001F, 0x001F},
                 {0x0020, 0x0000}, {0x0040, 0x0020}, {0x0000, 0x0000}};
    for (const Case& c : cases) EXPECT_EQ(rgb565_to_555(c.in), c.out) << std::hex << c.in;
    u16 pixels[3] = {0xFFFF, 0x07E0, 0x1234};
    // A count of 2 converts only the first two pixels, so the third keeps 0x1234.
    convert_pixels_to_555(pixels, 2);
    EXPECT_EQ(pixels[0], 0x7FFF);
    EXPECT_EQ(pixels[1], 0x03E0);
    EXPECT_EQ(pixels[2], 0x1234);
}

forge::SpriteRun run(u16 x, u16 y, u8 kind, std::vector<u16> colours, std::vector<u8> alphas = {}) {
    forge::SpriteRun r;
    r.x = x;
    r.y = y;
    r.kind = kind;
    r.colours = colours;
    r.alphas = alphas;
    return r;
}

TEST(PixelConvert, SpriteSetsKeepTheirHeadersAndAlphas) {
    forge::SpriteFrame f0{10, 3, 20, 21, {run(10, 20, 0, {0xFFFF, 0xF800}), run(10, 21, 1, {0x07E0}, {0xFF})}};
    forge::SpriteFrame f1{0, 1, 0, 0, {run(0, 0, 1, {0xFFFF, 0x001F}, {0x80, 0x07})}};
    forge::Bytes set = forge::build_sprite_set({f0, f1});
    // Bytes of 0xEE fill 100 positions before the set and 16 after it as guards. The set is
    // converted at offset 100, and both guards must still read 0xEE.
    std::vector<u8> pool(100 + set.size() + 16, 0xEE);
    std::memcpy(pool.data() + 100, set.data(), set.size());
    convert_sprite_set_to_555(pool.data(), 100, static_cast<u32>(set.size()));
    forge::SpriteFrame g0{10, 3, 20, 21, {run(10, 20, 0, {0x7FFF, 0x7C00}), run(10, 21, 1, {0x03E0}, {0xFF})}};
    forge::SpriteFrame g1{0, 1, 0, 0, {run(0, 0, 1, {0x7FFF, 0x001F}, {0x80, 0x07})}};
    forge::Bytes expected = forge::build_sprite_set({g0, g1});
    EXPECT_EQ(std::memcmp(pool.data() + 100, expected.data(), expected.size()), 0);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(pool[i], 0xEE);
    for (size_t i = 100 + set.size(); i < pool.size(); ++i) ASSERT_EQ(pool[i], 0xEE);
}

// Frames whose runs lie in another order than the frames, and two frames
// that share their runs: every pixel is converted exactly once.
TEST(PixelConvert, SpriteSetFramesInAnyOrderAreConvertedOnce) {
    forge::SpriteFrame f0{0, 2, 0, 0, {run(0, 0, 0, {0xFFFF, 0xF800})}};
    forge::SpriteFrame f1{0, 1, 1, 1, {run(0, 1, 1, {0x07E0}, {0x40})}};
    forge::Bytes set = forge::build_sprite_set({f0, f1});
    // Swap the two frames' data offsets and add a third frame sharing frame 0's runs.
    const size_t h0 = 2, h1 = 2 + 14;
    forge::Bytes three(set.begin(), set.begin() + 2);
    three[0] = 3;
    forge::Bytes headers(set.begin() + 2, set.begin() + 2 + 28);
    forge::Bytes data(set.begin() + 2 + 28, set.end());
    u32 off0 = set[h0] | (set[h0 + 1] << 8), off1 = set[h1] | (set[h1 + 1] << 8);
    u32 len0 = off1 - off0, len1 = static_cast<u32>(data.size()) - off1;
    // New data: frame 1's runs first, then frame 0's.
    forge::Bytes swapped(data.begin() + off1, data.end());
    swapped.insert(swapped.end(), data.begin() + off0, data.begin() + off1);
    forge::Bytes h_f0(headers.begin(), headers.begin() + 14), h_f1(headers.begin() + 14, headers.end());
    h_f0[0] = static_cast<u8>(len1);
    h_f1[0] = 0;
    three.insert(three.end(), h_f0.begin(), h_f0.end());
    three.insert(three.end(), h_f1.begin(), h_f1.end());
    // The third header is frame 0's again, so those runs are reached through two frames.
    // Converting 0x7FFF a second time would change it, which the checks on r0 would catch.
    three.insert(three.end(), h_f0.begin(), h_f0.end());
    three.insert(three.end(), swapped.begin(), swapped.end());
    ASSERT_EQ(three.size(), 2u + 42 + len0 + len1);
    convert_sprite_set_to_555(three.data(), 0, static_cast<u32>(three.size()));
    const u8* runs = three.data() + 2 + 42;
    // Frame 1's run: one 3-byte pixel; then frame 0's run of two pixels.
    EXPECT_EQ(runs[6] | (runs[7] << 8), 0x03E0);
    EXPECT_EQ(runs[8], 0x40);
    const u8* r0 = runs + len1;
    EXPECT_EQ(r0[6] | (r0[7] << 8), 0x7FFF);
    EXPECT_EQ(r0[8] | (r0[9] << 8), 0x7C00);
}

TEST(PixelConvert, CorruptSetsAreNeverReadPastTheirEnd) {
    forge::SpriteFrame f{0, 3, 0, 0, {run(0, 0, 1, {0xFFFF, 0xFFFF, 0xFFFF}, {1, 2, 3})}};
    forge::Bytes set = forge::build_sprite_set({f});
    // Cut inside the run, a frame count far too large, a run count too large.
    for (size_t cut = 0; cut < set.size(); ++cut) {
        std::vector<u8> copy(set.begin(), set.begin() + cut);
        convert_sprite_set_to_555(copy.data(), 0, static_cast<u32>(copy.size()));
    }
    forge::Bytes many = set;
    many[0] = 0xFF;
    many[1] = 0xFF;
    convert_sprite_set_to_555(many.data(), 0, static_cast<u32>(many.size()));
    forge::Bytes runs = set;
    runs[2 + 12] = 0xFF;
    convert_sprite_set_to_555(runs.data(), 0, static_cast<u32>(runs.size()));
    // The one complete run was converted, nothing more.
    EXPECT_EQ(runs[2 + 14 + 6], 0xFF);
    EXPECT_EQ(runs[2 + 14 + 7], 0x7F);
    EXPECT_EQ(runs[2 + 14 + 8], 1);
}

TEST(PixelConvert, RunListsAndBackgrounds) {
    ASSERT_TRUE(allocate_engine_memory());
    forge::Bytes list = forge::build_run_list({run(5, 6, 0, {0xFFFF}), run(7, 8, 1, {0xF800, 0x07E0}, {9, 10})});
    // The sprite pool sits 1000 bytes into the engine pool, and the run list is addressed by its
    // offset 40 within that pool.
    sprite_pool = engine_pool_base + 1000;
    std::memcpy(sprite_pool + 40, list.data(), list.size());
    convert_run_list_to_555(40, static_cast<u32>(list.size()));
    forge::Bytes expected =
        forge::build_run_list({run(5, 6, 0, {0x7FFF}), run(7, 8, 1, {0x7C00, 0x03E0}, {9, 10})});
    EXPECT_EQ(std::memcmp(sprite_pool + 40, expected.data(), expected.size()), 0);
    convert_run_list_to_555(40, 5);  // cut short: nothing happens past it

    room_width = 10;
    room_height = 10;
    // A 10 x 10 room has 100 pixels, so index 100 lies just past the background and must keep
    // 0xFFFF.
    for (int i = 0; i < 101; ++i) background_pixels[i] = 0xFFFF;
    convert_background_to_555();
    EXPECT_EQ(background_pixels[99], 0x7FFF);
    EXPECT_EQ(background_pixels[100], 0xFFFF);
    free_engine_memory();
}

}  // namespace
