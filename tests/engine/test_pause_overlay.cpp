/*
 * Checks the pause overlay in each of the four display formats against a per-pixel model. The
 * first test presents a hashed panel picture and fills the colour and mask layers with a repeating
 * mix of cases. It then draws the overlay and compares every byte of the 1024 x 768 front buffer:
 * outside the overlay rectangle nothing may change, and inside it each pixel must equal
 * reference(). Removal must bring back the captured screen. The second test loads the layers from
 * the written archive and checks their conversion and their keep and black meanings on screen.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/archive.h"
#include "engine/display.h"
#include "engine/memory.h"
#include "engine/pause_overlay.h"
#include "engine/pixel_convert.h"
#include "engine/present.h"
#include "game/archive_pictures.h"
#include "game/startup.h"
#include "scene/room_file.h"
#include "tests/engine/engine_fixture.h"
#include "tools/forge/resource000.h"

namespace {

class PauseOverlay : public test::EngineTest, public ::testing::WithParamInterface<const char*> {};

// The overlay on one pixel, written from the description: colour replaces,
// mask 0 blacks, 255 keeps, any other value scales each channel.
std::vector<u8> reference(const std::vector<u8>& under, u16 colour, u16 mask) {
    std::vector<u8> out = under;
    if (display_bpp == 16) {
        u16 p = static_cast<u16>(under[0] | (under[1] << 8));
        if (colour) {
            p = colour;
        } else if (mask == 0) {
            p = 0;
        } else if (mask != 255) {
            // The mask is 5-6-5 in both layouts; the pixel is in the display's.
            int rs = rgb555 ? 10 : 11, gmax = rgb555 ? 31 : 63;
            u32 r = ((p >> rs) & 31) * (mask >> 11) / 31;
            u32 g = ((p >> 5) & gmax) * ((mask >> 5) & 63) / 63;
            u32 b = (p & 31) * (mask & 31) / 31;
            p = static_cast<u16>((r << rs) | (g << 5) | b);
        }
        out[0] = static_cast<u8>(p);
        out[1] = static_cast<u8>(p >> 8);
        return out;
    }
    // Channels are widened to 8 bits by multiplying, not replicating, so 31 becomes 248 and 63
    // becomes 252. A mask of 0xFFFF therefore still darkens slightly: a byte of 200 gives 200 *
    // 248 / 255 = 194.
    u8 mc[3] = {static_cast<u8>((mask & 31) * 8), static_cast<u8>(((mask >> 5) & 63) * 4),
                static_cast<u8>((mask >> 11) * 8)};
    u8 cc[3] = {static_cast<u8>((colour & 31) * 8), static_cast<u8>(((colour >> 5) & 63) * 4),
                static_cast<u8>((colour >> 11) * 8)};
    for (int c = 0; c < 3; ++c) {
        if (colour)
            out[c] = cc[c];
        else if (mask == 0)
            out[c] = 0;
        else if (mask != 255)
            out[c] = static_cast<u8>(under[c] * mc[c] / 255);
    }
    return out;
}

TEST_P(PauseOverlay, IsDrawnAndRemovedByteForByte) {
    start_display(GetParam());
    u16* panel = reinterpret_cast<u16*>(panel_picture);
    for (int i = 0; i < 1024 * 600; ++i) panel[i] = static_cast<u16>(i * 2654435761u >> 13);
    blit_panel_rect(0, 1024, 0, 599);
    present_frame();
    std::vector<std::vector<u8>> before;
    for (int y = 0; y < 768; ++y) before.push_back(front_row(y, 0, 1024));
    // Seven kinds repeat: kind 0 sets a colour, kind 1 a blacking mask and kind 2 a keeping mask,
    // while the others get a hashed mask value. Kind 0 also gets a hashed mask, which its colour
    // must override.
    for (int i = 0; i < kPauseWidth * kPauseHeight; ++i) {
        int kind = i % 7;
        pause_colour_layer[i] = kind == 0 ? static_cast<u16>(0x1234 + i) : 0;
        pause_mask_layer[i] = kind == 1 ? 0 : kind == 2 ? 255 : static_cast<u16>(i * 40503u);
    }
    draw_pause_overlay();
    u32 bytes = display_bpp / 8;
    for (int y = 0; y < 768; ++y) {
        std::vector<u8> row = front_row(y, 0, 1024);
        if (y < kPauseY || y >= kPauseY + kPauseHeight) {
            ASSERT_EQ(row, before[y]) << "row " << y;
            continue;
        }
        for (int x = 0; x < 1024; ++x) {
            std::vector<u8> got(row.begin() + x * bytes, row.begin() + (x + 1) * bytes);
            std::vector<u8> under(before[y].begin() + x * bytes, before[y].begin() + (x + 1) * bytes);
            if (x < kPauseX || x >= kPauseX + kPauseWidth) {
                ASSERT_EQ(got, under) << x << "," << y;
                continue;
            }
            // Layers are row-major within the overlay rectangle; screen pixel (kPauseX + 3,
            // kPauseY + 2) uses entry 2 * kPauseWidth + 3.
            int i = (y - kPauseY) * kPauseWidth + (x - kPauseX);
            ASSERT_EQ(got, reference(under, pause_colour_layer[i], pause_mask_layer[i])) << x << "," << y;
        }
    }
    remove_pause_overlay();
    for (int y = 0; y < 768; ++y) ASSERT_EQ(front_row(y, 0, 1024), before[y]) << "row " << y;
    // Without an overlay on the screen there is nothing to take away.
    std::memset(pause_overlay_save, 0, sizeof pause_overlay_save);
    remove_pause_overlay();
    // Only the overlay's first row is checked. With the save area zeroed, this second removal must
    // leave it as presented.
    EXPECT_EQ(front_row(kPauseY, 0, 1024), before[kPauseY]);
}

// The layers as the archive gives them: on a 5-5-5 display the colour layer
// is converted, and the mask still keeps (255) and blacks (0) its pixels.
TEST_P(PauseOverlay, LoadedLayersKeepTheirMeaningInEveryLayout) {
    write_data();
    start_display(GetParam());
    ASSERT_EQ(read_archive_head(), 1);
    loaded_chapter = 255;
    load_chapter_pictures(1);
    ASSERT_EQ(archive_damaged, 0);
    auto pixels_of = [](const forge::Bytes& b) {
        std::vector<u16> out(b.size() / 2);
        for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<u16>(b[2 * i] | (b[2 * i + 1] << 8));
        return out;
    };
    std::vector<u16> mask = pixels_of(forge::pause_layer_item(false));
    std::vector<u16> colour = pixels_of(forge::pause_layer_item(true));
    for (size_t i = 0; i < mask.size(); ++i) {
        ASSERT_EQ(pause_mask_layer[i], mask[i]) << i;
        // The mask layer matches the archive bytes in every format. Only the colour layer is
        // converted, and only on a 5-5-5 display.
        ASSERT_EQ(pause_colour_layer[i], rgb555 ? rgb565_to_555(colour[i]) : colour[i]) << i;
    }
    u16* panel = reinterpret_cast<u16*>(panel_picture);
    for (int i = 0; i < 1024 * 600; ++i) panel[i] = static_cast<u16>(0x4000 + i * 7);
    blit_panel_rect(0, 1024, 0, 599);
    present_frame();
    std::vector<std::vector<u8>> before;
    for (int y = 0; y < kPauseHeight; ++y) before.push_back(front_row(kPauseY + y, kPauseX, kPauseWidth));
    draw_pause_overlay();
    u32 bytes = display_bpp / 8;
    int kept = 0, blacked = 0;
    for (int y = 0; y < kPauseHeight; ++y) {
        std::vector<u8> row = front_row(kPauseY + y, kPauseX, kPauseWidth);
        for (int x = 0; x < kPauseWidth; ++x) {
            int i = y * kPauseWidth + x;
            // Coloured pixels are skipped, and among the rest only masks 0 and 255 are checked;
            // scaled masks are covered by the first test.
            if (colour[i]) continue;
            std::vector<u8> got(row.begin() + x * bytes, row.begin() + (x + 1) * bytes);
            std::vector<u8> under(before[y].begin() + x * bytes, before[y].begin() + (x + 1) * bytes);
            if (mask[i] == 255) {
                ASSERT_EQ(got, under) << x << "," << y;
                ++kept;
            } else if (mask[i] == 0) {
                ASSERT_EQ(got, std::vector<u8>(bytes, 0)) << x << "," << y;
                ++blacked;
            }
        }
    }
    // Both counts must be non-zero, which shows the archive's layers really hold keeping and
    // blacking pixels and the loop did not pass over nothing.
    EXPECT_GT(kept, 0);
    EXPECT_GT(blacked, 0);
}

INSTANTIATE_TEST_SUITE_P(Formats, PauseOverlay, ::testing::Values("565", "555", "24", "32"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string("d") + info.param;
                         });

}  // namespace
