/*
 * Tests how the engine loads pictures and sprites from the main archive RESOURCE.000: the chapter
 * background and its panel areas, the menu pictures and pause layers, the portrait sprites of each
 * room group, and the effect sprite banks. Each test writes a forge archive, starts what it needs,
 * loads, and compares the engine's buffers with the forge's own item bytes, converted where the
 * display is 5-5-5. Damaged or truncated items must set archive_damaged and show error 9 in a box.
 * The Archive fixture supplies that box text and decodes forge bytes into 16-bit pixels.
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
#include "tools/forge/inventory.h"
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
    // Error 9 with the "ERROR: " prefix, as message boxes show it.
    std::string damaged_box() { return std::string("ERROR: ") + error_messages[9]; }
    std::vector<u16> pixels_of(const forge::Bytes& b) {
        std::vector<u16> out(b.size() / 2);
        // Little-endian pairs; an odd trailing byte is dropped.
        for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<u16>(b[2 * i] | (b[2 * i + 1] << 8));
        return out;
    }
};

TEST_F(Archive, TheChapterBackgroundNeverWritesTheArchive) {
    forge::Resource000 a;
    forge::add_engine_items(a, false);
    // Item 141 is chapter 2's picture, as chapter_picture_item below confirms.
    a.items[141] = forge::chapter_background_item(2);
    write_archive(a);
    ASSERT_TRUE(forge::write_file(data("RESOURCE/RESOURCE.003"), forge::build_phrase_table(forge::placeholder_phrases())));
    // A 5-5-5 display, so each loaded pixel must be the 5-6-5 source converted.
    start_display("555");
    ASSERT_EQ(read_archive_head(), 1);
    // The archive bytes are saved before the load to show that loading writes nothing back.
    std::vector<u8> before = test::read_file(data("RESOURCE/RESOURCE.000"));
    load_chapter_background(2);
    EXPECT_EQ(test::read_file(data("RESOURCE/RESOURCE.000")), before);
    // The forge item is a 1024-wide 5-6-5 picture; every 37th row and 13th column of the panel is
    // checked.
    std::vector<u16> picture = pixels_of(forge::chapter_background_item(2));
    const u16* panel = reinterpret_cast<const u16*>(panel_picture);
    for (int y = 0; y < 600; y += 37)
        for (int x = 0; x < 1024; x += 13) ASSERT_EQ(panel[y * 1024 + x], rgb565_to_555(picture[y * 1024 + x]));
    // The clean inventory area stays 5-6-5; the portrait background is in the display's layout.
    for (int y = 0; y < 576; y += 29)
        for (int x = 0; x < 768; x += 7)
            ASSERT_EQ(inventory_panel_area[y * 768 + x], picture[(12 + y) * 1024 + 12 + x]);
    // The portrait background is 250 wide and comes from x 774, y 130 of the picture.
    for (int y = 0; y < 300; y += 17)
        for (int x = 0; x < 250; x += 3)
            ASSERT_EQ(portrait_background[y * 250 + x], rgb565_to_555(picture[(130 + y) * 1024 + 774 + x]));
    // Chapters 1 and any other value use item 140.
    EXPECT_EQ(chapter_picture_item(1), 140u);
    // Chapter 2 maps to 141 above and chapter 6 to 145 here.
    EXPECT_EQ(chapter_picture_item(0), 140u);
    EXPECT_EQ(chapter_picture_item(7), 140u);
    EXPECT_EQ(chapter_picture_item(6), 145u);
}

TEST_F(Archive, MenuPicturesAndPauseLayersLoadWithTheChapterPictures) {
    write_data();
    start_display("565");
    ASSERT_EQ(read_archive_head(), 1);
    // Non-zero words that the load must clear; they are checked at the end.
    menu_state_words[0] = menu_state_words[1] = menu_state_words[2] = 9;
    loaded_chapter = 255;
    load_chapter_pictures(1);
    EXPECT_EQ(archive_damaged, 0);
    std::vector<u16> menu2 = pixels_of(forge::menu_picture_items(2));
    EXPECT_EQ(std::memcmp(menu_source_pictures + (451584 * 2) / 2, menu2.data(), menu2.size() * 2), 0);
    std::vector<u16> mask = pixels_of(forge::pause_layer_item(false)), colour = pixels_of(forge::pause_layer_item(true));
    EXPECT_EQ(std::memcmp(pause_mask_layer, mask.data(), sizeof pause_mask_layer), 0);
    EXPECT_EQ(std::memcmp(pause_colour_layer, colour.data(), sizeof pause_colour_layer), 0);
    EXPECT_EQ(menu_state_words[0] | menu_state_words[1] | menu_state_words[2], 0);
    // A run that leaves the file is a damaged archive.
    forge::Resource000 a;
    forge::add_engine_items(a, false);
    // The mask layer is the archive's last item: the colour layer is missing.
    a.items.erase(a.items.upper_bound(forge::item::kPauseMask), a.items.end());
    write_archive(a);
    ASSERT_EQ(read_archive_head(), 1);
    load_chapter_pictures(1);
    EXPECT_EQ(archive_damaged, 1);
    // ASSERT first, so back() is never called on an empty list.
    ASSERT_FALSE(boxes().empty());
    EXPECT_EQ(boxes().back(), damaged_box());
}

TEST_F(Archive, PanelPicturesLoadPerRoomGroupAndAreConverted) {
    write_data();
    start_display("555");
    ASSERT_TRUE(read_archive_head());
    room_id = 3010;
    load_panel_pictures();
    // Room 3010 falls in the group whose panel item is 224.
    EXPECT_EQ(last_panel_item, 224);
    // The pair is one set: the headers of its frames, then the runs.
    forge::Bytes set = forge::portrait_sprite_set(3, 2);
    const u32 runs = 2 + 14 * 2;
    // The first run of frame 0: x, y, kind, count, pixels.
    const u8* run = portrait_sprites + runs;
    u16 pixel = static_cast<u16>(run[6] | (run[7] << 8));
    EXPECT_EQ(pixel, rgb565_to_555(static_cast<u16>(set[runs + 6] | (set[runs + 7] << 8))));
    // The header bytes before the runs are copied unchanged; only run pixels are converted to
    // 5-5-5.
    EXPECT_EQ(std::memcmp(portrait_sprites, set.data(), runs), 0);
    // The same group is not read again.
    portrait_sprites[runs + 6] = 0xAB;
    room_id = 3100;
    load_panel_pictures();
    EXPECT_EQ(portrait_sprites[runs + 6], 0xAB);
    struct Case {
        u16 room;
        u16 item;
    } cases[] = {{2010, 184}, {4010, 232}, {5010, 248}, {7010, 208}, {6000, 168}, {9020, 168}, {1100, 168}};
    for (const Case& c : cases) {
        room_id = c.room;
        // 65535 matches no item, so each expectation reads a value written by this call.
        last_panel_item = 65535;
        load_panel_pictures();
        EXPECT_EQ(last_panel_item, c.item) << c.room;
    }
}

TEST_F(Archive, EffectBanksGoToThePoolEnd) {
    write_data();
    ASSERT_TRUE(allocate_engine_memory());
    ASSERT_TRUE(read_archive_head());
    // The pool is placed inside engine memory, with 1000 bytes already taken.
    sprite_pool = engine_pool_base + 28800000;
    sprite_pool_end = 1000;
    load_effect_sprite_banks(20);
    EXPECT_EQ(sprite_pool_offsets[20], 1000u);
    u32 at = 1000;
    for (int i = 0; i < 4; ++i) {
        // Bank i is the forge's disc mask sprite 2 + 2i, that is 2, 4, 6 and 8, laid out one after
        // another from offset 1000.
        forge::Bytes bank = forge::disc_mask_sprite(2 + i * 2);
        EXPECT_EQ(sprite_pool_offsets[20 + i], at);
        EXPECT_EQ(particle_sprite_banks[i], sprite_pool + at);
        EXPECT_EQ(std::memcmp(sprite_pool + at, bank.data(), bank.size()), 0);
        at += static_cast<u32>(bank.size());
    }
    EXPECT_EQ(sprite_pool_end, at);
    EXPECT_EQ(archive_damaged, 0);
    // Banks past the table are refused.
    load_effect_sprite_banks(77);
    EXPECT_EQ(archive_damaged, 1);
}

TEST_F(Archive, StartUpReadsEverythingAndEndsOnADamagedItem) {
    write_data();
    use_display("565,24,32");
    write_ini();
    ASSERT_EQ(engine_startup(), 1);
    EXPECT_TRUE(boxes().empty());
    engine_shutdown();
    // The busy icon sheet larger than its buffer: error 9, and start-up fails.
    forge::Resource000 a;
    forge::add_engine_items(a, false);
    // Two bytes more than a 1024 x 768 sheet of 16-bit pixels.
    a.items[forge::item::kBusyIcon] = forge::Bytes(1024 * 768 * 2 + 2, 1);
    write_archive(a);
    // Cleared so the flag checked below comes from this start-up alone.
    archive_damaged = 0;
    EXPECT_EQ(engine_startup(), 0);
    ASSERT_FALSE(boxes().empty());
    EXPECT_EQ(boxes().back(), damaged_box());
}

}  // namespace
