/*
 * Checks how read_archive_head loads RESOURCE.000 and its companion files, all built by the forge.
 * Head bytes become the option globals and font items fill the glyph buffers. Each malformed
 * archive ends in a single error-9 message box, a missing file is reported by its name, and
 * RESOURCE.004 is taken only when it is well formed. The Archive fixture adds the expected error-9
 * box text and a little-endian pixel reader. The colour-ramp and scaling-step tests run without
 * the fixture.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/archive.h"
#include "engine/display.h"
#include "engine/errors.h"
#include "engine/memory.h"
#include "engine/pause_overlay.h"
#include "engine/pixel_convert.h"
#include "engine/video.h"
#include "game/archive_pictures.h"
#include "game/startup.h"
#include "scene/dialogue.h"
#include "scene/inventory.h"
#include "scene/particles.h"
#include "scene/player_draw.h"
#include "scene/player_scale.h"
#include "scene/room_file.h"
#include "scene/speech.h"
#include "shell/menus.h"
#include "shell/title.h"
#include "tests/engine/engine_fixture.h"
#include "tools/forge/font.h"
#include "tools/forge/phrases.h"
#include "tools/forge/pictures.h"
#include "tools/forge/sprite_file.h"

namespace {

class Archive : public test::EngineTest {
   protected:
    std::string damaged_box() { return std::string("ERROR: ") + error_messages[9]; }
    // Reads pairs of bytes low byte first; an odd final byte is dropped.
    std::vector<u16> pixels_of(const forge::Bytes& b) {
        std::vector<u16> out(b.size() / 2);
        for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<u16>(b[2 * i] | (b[2 * i + 1] << 8));
        return out;
    }
};

TEST_F(Archive, OptionsComeBackFromTheHead) {
    // The third case holds 9 for subtitles and 2 for antialias, showing that any nonzero setting
    // gives subtitle mode 1 and the smooth player drawer.
    struct Case {
        u8 bytes[10];  // head bytes 1-10
        u8 subtitle_mode;
        bool smooth;
    } cases[] = {
        {{3, 5, 0, 1, 1, 0, 1, 77, 12, 1}, 1, true},
        {{0, 7, 1, 0, 0, 1, 0, 0, 100, 0}, 0, false},
        {{6, 1, 1, 9, 2, 255, 1, 100, 0, 1}, 1, true},
    };
    for (const Case& c : cases) {
        forge::ArchiveHead h;
        h.installed_chapter = c.bytes[0];
        h.chapters_reached = c.bytes[1];
        h.music_enabled = c.bytes[2];
        h.subtitle_setting = c.bytes[3];
        h.antialias_enabled = c.bytes[4];
        h.hires_details_enabled = c.bytes[5];
        h.sound_3d_enabled = c.bytes[6];
        h.volume_setting = c.bytes[7];
        h.brightness_setting = c.bytes[8];
        h.hires_possible = c.bytes[9];
        write_data(h);
        // Set opposite to what read_archive_head leaves behind, so the expectations show that it
        // raises the panel and stops the video.
        dialogue_panel_raised = 0;
        video_playing = 1;
        ASSERT_EQ(read_archive_head(), 1);
        const u8 got[10] = {installed_chapter,     chapters_reached, music_enabled,  subtitle_setting,
                            antialias_enabled,     hires_details_enabled, sound_3d_enabled, volume_setting,
                            brightness_setting,    hires_possible};
        EXPECT_EQ(std::memcmp(got, c.bytes, 10), 0);
        EXPECT_EQ(subtitle_mode, c.subtitle_mode);
        EXPECT_EQ(draw_player_hook, c.smooth ? draw_player_smooth : draw_player_fast);
        EXPECT_EQ(dialogue_panel_raised, 1u);
        EXPECT_EQ(video_playing, 0u);
        close_lipsync_file();
    }
    // None of the three cases may raise a message box.
    EXPECT_TRUE(boxes().empty());
}

TEST_F(Archive, FontsAreReadFromTheirItems) {
    write_data();
    ASSERT_EQ(read_archive_head(), 1);
    // Built with the same parameters, these fonts are expected to match byte for byte the items
    // write_data stored.
    forge::FontItems f0 = forge::build_font(2, 6), f1 = forge::build_font(1, 8);
    EXPECT_EQ(std::memcmp(glyph_pixels[0], f0.pixels.data(), kGlyphPixelBytes), 0);
    EXPECT_EQ(std::memcmp(glyph_table[0], f0.records.data(), sizeof glyph_table[0]), 0);
    EXPECT_EQ(std::memcmp(glyph_pixels[1], f1.pixels.data(), kGlyphPixelBytes), 0);
    EXPECT_EQ(std::memcmp(glyph_table[1], f1.records.data(), sizeof glyph_table[1]), 0);
}

TEST(TextColours, RampsInBothLayouts) {
    set_text_colour(7, 148, 174, 206);  // 18, 43, 25 in 5-6-5 steps
    EXPECT_EQ(text_colour_ramps[7][0][0], 0);
    EXPECT_EQ(text_colour_ramps[7][0][16], (18 << 11) | (43 << 5) | 25);
    // Layout 1 keeps five bits of green, so 43 becomes 21.
    EXPECT_EQ(text_colour_ramps[7][1][16], (18 << 10) | (21 << 5) | 25);
    // Entry 8: 18 x 8 / 17 = 8.47, 43 x 8 / 17 = 20.24, 25 x 8 / 17 = 11.76.
    EXPECT_EQ(text_colour_ramps[7][0][8], (8 << 11) | (20 << 5) | 12);
    EXPECT_EQ(text_colour_ramps[7][1][8], (8 << 10) | (10 << 5) | 12);
    set_text_colour(0, 255, 255, 255);
    EXPECT_EQ(text_colour_ramps[0][0][16], 0xFFFF);
    // 0x7FFF fills all three five-bit fields of layout 1.
    EXPECT_EQ(text_colour_ramps[0][1][16], 0x7FFF);
    // 31 / 17 = 1.82 a step: 2, 4, 5, 7, ...
    EXPECT_EQ(text_colour_ramps[0][0][1] >> 11, 2);
    EXPECT_EQ(text_colour_ramps[0][0][2] >> 11, 4);
    EXPECT_EQ(text_colour_ramps[0][0][3] >> 11, 5);
    EXPECT_EQ(text_colour_ramps[0][0][15] >> 11, 27);
    for (int k = 1; k < 17; ++k) EXPECT_GE(text_colour_ramps[0][0][k], text_colour_ramps[0][0][k - 1]);
    set_text_colour(1, 0, 0, 0);
    for (int k = 0; k < 17; ++k) EXPECT_EQ(text_colour_ramps[1][0][k], 0);
}

TEST(ScalingSteps, RowsSpreadEachScaleOverItsWidth) {
    // Each scale s owns a 600-entry row that starts at s × 600.
    build_scaling_steps();
    // Full size steps one pixel at a time over all 600 entries.
    for (int i = 0; i < 600; ++i) ASSERT_EQ(scaling_steps[455 * 600 + i], 1);
    // Scale 1 steps 455 pixels at a time: beyond a byte.
    for (int i = 0; i < 146; ++i) ASSERT_EQ(scaling_steps[1 * 600 + i], 455);
    EXPECT_EQ(scaling_steps[1 * 600 + 146], 0);
    // Scale 2: 227.5 alternates 227 and 228.
    EXPECT_EQ(scaling_steps[2 * 600 + 0], 227);
    EXPECT_EQ(scaling_steps[2 * 600 + 1], 228);
    EXPECT_EQ(scaling_steps[2 * 600 + 2], 227);
    // Scale 91 is a fifth.
    for (int i = 0; i < 236; ++i) ASSERT_EQ(scaling_steps[91 * 600 + i], 5);
    // Over s entries a row covers the 455 source pixels.
    for (int s = 1; s <= 455; ++s) {
        u32 sum = 0;
        for (int i = 0; i < s; ++i) sum += scaling_steps[s * 600 + i];
        // One pixel of slack allows for rounding in uneven steps such as 227 and 228.
        ASSERT_NEAR(static_cast<double>(sum), 455.0, 1.0) << "scale " << s;
    }
}

TEST_F(Archive, ADamagedArchiveIsError9) {
    forge::Resource000 good;
    forge::add_engine_items(good, false);
    forge::Bytes base = forge::build_resource000(good);
    // Writes a little-endian 32-bit word at a byte offset into a copy of the archive.
    auto set32 = [](forge::Bytes& b, size_t at, u32 v) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<u8>(v >> (8 * i));
    };
    u32 count = good.item_count;
    struct Case {
        const char* what;
        forge::Bytes bytes;
    };
    std::vector<Case> cases;
    {
        forge::Bytes b = base;
        // count × 4 + 2 leaves the length word 2 bytes past a multiple of 4.
        set32(b, 20, count * 4 + 2);
        cases.push_back({"table length not a multiple of 4", b});
    }
    {
        forge::Bytes b = base;
        set32(b, 20, 5000 * 4);
        cases.push_back({"more items than the tables hold", b});
    }
    {
        forge::Bytes b = base;
        // Sets one word of the first table to the file size minus 10, giving the item that the
        // case names as running past the end.
        set32(b, 24 + 4 * 125, static_cast<u32>(b.size()) - 10);
        cases.push_back({"an item past the end of the file", b});
    }
    {
        forge::Bytes b = base;
        // 0xFFFFFFF0 plus any offset above 15 wraps past 2^32 in 32-bit arithmetic.
        set32(b, 24 + count * 4 + 4 * 146, 0xFFFFFFF0u);
        cases.push_back({"a size that wraps around", b});
    }
    {
        // Keeps the bytes up to the end of the first table of count words and drops everything
        // after.
        forge::Bytes b(base.begin(), base.begin() + 24 + count * 4);
        cases.push_back({"tables cut short", b});
    }
    {
        // Only 12 bytes remain, fewer than the length word at byte 20 needs.
        forge::Bytes b(base.begin(), base.begin() + 12);
        cases.push_back({"no head", b});
    }
    {
        forge::Resource000 big = good;
        // One byte more than kGlyphPixelBytes, the size of the buffer the font pixels are read
        // into.
        big.items[forge::item::kFont0Pixels] = forge::Bytes(kGlyphPixelBytes + 1, 17);
        cases.push_back({"a font larger than its buffer", forge::build_resource000(big)});
    }
    {
        forge::Resource000 few;
        few.items[1] = forge::Bytes(10, 1);
        cases.push_back({"no font items", forge::build_resource000(few)});
    }
    // Written once, since only RESOURCE.000 changes between cases.
    ASSERT_TRUE(forge::write_file(data("RESOURCE/RESOURCE.003"), forge::build_phrase_table(forge::placeholder_phrases())));
    for (const Case& c : cases) {
        // The boxes and the damaged flag are reset for each case, so each case must raise exactly
        // one box on its own.
        plat::headless::clear_message_boxes();
        archive_damaged = 0;
        ASSERT_TRUE(forge::write_file(data("RESOURCE/RESOURCE.000"), c.bytes));
        EXPECT_EQ(read_archive_head(), 0) << c.what;
        ASSERT_EQ(boxes().size(), 1u) << c.what;
        EXPECT_EQ(boxes()[0], damaged_box()) << c.what;
    }
}

TEST_F(Archive, MissingFilesAreReportedByName) {
    // With no files written, RESOURCE.000 is the one reported, shown with a backslash path.
    EXPECT_EQ(read_archive_head(), 0);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0], "ERROR: File not found: RESOURCE\\RESOURCE.000");
    write_data();
    // Once RESOURCE.000 is good, the missing RESOURCE.003 is reported instead.
    std::remove(data("RESOURCE/RESOURCE.003").c_str());
    plat::headless::clear_message_boxes();
    EXPECT_EQ(read_archive_head(), 0);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0], "ERROR: File not found: RESOURCE\\RESOURCE.003");
}

TEST_F(Archive, TheLipSyncTableIsOptional) {
    write_data();
    ASSERT_EQ(read_archive_head(), 1);
    // Without RESOURCE.004 the read still succeeds, with lip-sync off.
    EXPECT_EQ(lipsync_available, 0);
    EXPECT_EQ(lipsync_file, nullptr);
    // Arbitrary bytes are refused quietly: the read succeeds and lip-sync stays off.
    ASSERT_TRUE(forge::write_file(data("RESOURCE/RESOURCE.004"), forge::Bytes(100, 1)));
    ASSERT_EQ(read_archive_head(), 1);
    EXPECT_EQ(lipsync_available, 0);
    EXPECT_EQ(lipsync_file, nullptr);
    ASSERT_TRUE(forge::write_file(data("RESOURCE/RESOURCE.004"),
                                  forge::build_lipsync_file({{3, {1, 2, 3}, {}}, {11499, {5}, {6}}})));
    ASSERT_EQ(read_archive_head(), 1);
    EXPECT_EQ(lipsync_available, 1);
    ASSERT_NE(lipsync_file, nullptr);
    // The table is read as rows of 7 entries indexed by entry number, so entry 11499's row starts
    // at 11499 × 7.
    EXPECT_EQ(lipsync_table[3 * 7 + 4], 3);
    EXPECT_EQ(lipsync_table[11499 * 7 + 6], 1);
    EXPECT_TRUE(boxes().empty());
    close_lipsync_file();
    // Closing the file also turns lip-sync availability off.
    EXPECT_EQ(lipsync_available, 0);
}

}  // namespace
