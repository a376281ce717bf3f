// Golden pictures of the player: the forged figure drawn into a small room
// picture for a table of cases (smooth and fast, on both sides of the
// filters' boundaries, enlarged, sheared both ways, occluded, talking and
// blinking, tinted and untinted), in 5-6-5 and 5-5-5, compared pixel for
// pixel with the reference pictures in tests/scene/golden/. Run with
// ZEF_WRITE_GOLDEN=1 to write them afresh (and look at them).
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/archive.h"
#include "engine/display.h"
#include "engine/memory.h"
#include "engine/pixel_convert.h"
#include "engine/view.h"
#include "scene/character_sprites.h"
#include "scene/player_actions.h"
#include "scene/player_draw.h"
#include "scene/player_scale.h"
#include "scene/player_tick.h"
#include "scene/room_file.h"
#include "scene/camera.h"
#include "scene/zone_map.h"
#include "scene/sprites.h"
#include "scene/walk.h"
#include "tests/engine/engine_fixture.h"
#include "tools/forge/action_frames.h"
#include "tools/forge/player_figure.h"

namespace {

// Size of the room picture; read_png_file rejects a reference picture of any other size. The feet
// stand at the horizontal middle, ten rows above the bottom edge, inside the occluder rows 565-599
// that make_room lays down.
constexpr int kWidth = 260, kHeight = 600;
constexpr i16 kFeetX = 130, kFeetY = 590;

// One row of the picture table. smooth picks draw_player_smooth over draw_player_fast. scale is
// read against 455 in draw(), so 455 keeps the frame box's own size and 560 enlarges it. occluded
// selects occluder bank 4, talking selects draw_player_talking, blink sets blink_flag and tinted
// maps zone 1 to tint 1.
struct Case {
    const char* name;
    bool smooth;
    u16 scale;
    f32 shear;
    bool occluded, talking, blink, tinted;
};

// Each name becomes part of two reference file names, one ending _565 and one ending _555.
// Renaming or adding a row therefore needs pictures written afresh with ZEF_WRITE_GOLDEN=1.
const Case kCases[] = {
    {"smooth_455", true, 455, 0, false, false, false, true},
    {"smooth_454", true, 454, 0, false, false, false, true},
    {"smooth_300", true, 300, 0, false, false, false, true},
    {"smooth_201", true, 201, 0, false, false, false, true},
    {"smooth_200", true, 200, 0, false, false, false, true},
    {"smooth_120", true, 120, 0, false, false, false, true},
    {"smooth_560_enlarged", true, 560, 0, false, false, false, true},
    {"fast_455", false, 455, 0, false, false, false, true},
    {"fast_300", false, 300, 0, false, false, false, true},
    {"fast_120", false, 120, 0, false, false, false, true},
    {"smooth_sheared_left", true, 300, -0.04f, false, false, false, true},
    {"smooth_sheared_right", true, 300, 0.04f, false, false, false, true},
    {"fast_sheared_left", false, 300, -0.04f, false, false, false, true},
    {"fast_sheared_right", false, 300, 0.04f, false, false, false, true},
    {"smooth_occluded", true, 300, 0, true, false, false, true},
    {"fast_occluder_bank_set", false, 300, 0, true, false, false, true},
    {"talking_open_mouth", true, 455, 0, false, true, false, true},
    {"talking_blink", true, 455, 0, false, true, true, true},
    {"untinted", true, 300, 0, false, false, false, false},
};

// Widens a pixel to 0xRRGGBB by shifting each field to the top of its byte, leaving the low bits
// zero. For example, 5-6-5 white 0xFFFF gives 31<<19, 63<<10 and 31<<3, which is 0xF8FCF8. The
// layout follows rgb555, so the format must be switched before pixels are converted.
u32 to_rgb(u16 v) {
    u32 r, g, b;
    if (rgb555) {
        r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
        return (r << 19) | (g << 11) | (b << 3);
    }
    r = v >> 11, g = (v >> 5) & 63, b = v & 31;
    return (r << 19) | (g << 10) | (b << 3);
}

// Packs each value into R, G, B bytes in row order and hands them to libpng's simplified writer. A
// row stride of 0 means tightly packed rows, so rgb must hold exactly kWidth*kHeight entries.
// Returns false when libpng reports a failure.
bool write_png_file(const std::string& path, const std::vector<u32>& rgb) {
    std::vector<u8> bytes(rgb.size() * 3);
    for (size_t i = 0; i < rgb.size(); ++i) {
        bytes[3 * i] = static_cast<u8>(rgb[i] >> 16);
        bytes[3 * i + 1] = static_cast<u8>(rgb[i] >> 8);
        bytes[3 * i + 2] = static_cast<u8>(rgb[i]);
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = kWidth;
    image.height = kHeight;
    image.format = PNG_FORMAT_RGB;
    return png_image_write_to_file(&image, path.c_str(), 0, bytes.data(), 0, nullptr) != 0;
}

// The RGB format is requested only after the header is read, so libpng converts whatever layout
// the file holds into three bytes per pixel. A size mismatch returns false before any buffer is
// allocated.
bool read_png_file(const std::string& path, std::vector<u32>* rgb) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGB;
    if (image.width != kWidth || image.height != kHeight) return false;
    std::vector<u8> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return false;
    rgb->resize(static_cast<size_t>(kWidth) * kHeight);
    for (size_t i = 0; i < rgb->size(); ++i)
        (*rgb)[i] = (static_cast<u32>(bytes[3 * i]) << 16) | (bytes[3 * i + 1] << 8) | bytes[3 * i + 2];
    return true;
}

// SetUp builds the blend tables and scaling steps that both draw paths use. An allocation failure
// stops the test through the ASSERT.
class PlayerPictures : public test::HeadlessTest {
   protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        ASSERT_TRUE(allocate_engine_memory());
        build_blend_tables();
        build_scaling_steps();
    }
    void TearDown() override {
        // Switches back to 5-6-5, whichever format the test's loop ended in, so later tests start
        // from the same layout.
        test::use_565();
        free_engine_memory();
        HeadlessTest::TearDown();
    }

    // The figure loaded as the sprite loader leaves it, facing the viewer.
    void load_figure() {
        // Places the walking frame for facing 4 at slot 4 of player_banks, and its 32-byte record
        // at record index 4*19 of character_frames[0]. The head frame goes into character bank 3
        // with its record at talk index 3*38+4. The lid frame's 8-byte record sits after it in the
        // same talk bank.
        forge::Bytes bank, talk_bank;
        forge::Bytes record = forge::append_figure_frame(bank, forge::figure_walking_image(4, 0), true);
        std::memcpy(player_banks + 4 * kWalkingBankBytes, bank.data(), bank.size());
        std::memcpy(character_frames[0] + 4 * 19 * 32, record.data(), 32);
        forge::Bytes talk = forge::append_figure_frame(talk_bank, forge::figure_head_image(3, 4, 166), true);
        forge::FigureImage lids;
        // Two 7-by-4 blocks of index 59, on rows 96-99 and centred at columns 289 and 311 of the
        // 600-wide index grid. They are appended without the flag the other two frames pass.
        for (int side = -1; side <= 1; side += 2)
            for (int y = 96; y <= 99; ++y)
                for (int x = 300 + side * 11 - 3; x <= 300 + side * 11 + 3; ++x) lids.index[y * 600 + x] = 59;
        forge::Bytes blink = forge::append_figure_frame(talk_bank, lids, false);
        std::memcpy(character_sprite_region + 3 * kCharacterBankBytes, talk_bank.data(), talk_bank.size());
        std::memcpy(talk_frames[0] + (3 * 38 + 4) * 32, talk.data(), 32);
        std::memcpy(talk_frames[0] + 6 * 38 * 32 + 3 * 8, blink.data(), 8);
        // The 64 forged colours are converted in place only in 5-5-5, so the palette matches the
        // room pixels' layout.
        for (u32 i = 0; i < 64; ++i) player_palettes[0][i] = forge::figure_colour(0, i);
        if (rgb555) convert_pixels_to_555(player_palettes[0], 64);
        player_palette_counts[0] = 64;
        last_sprite_set = 1;
        player_variant = 0;
        // Fills player_frame_box from the record just placed. draw() scales that box, so
        // load_figure must run before draw.
        compute_player_frame_box(&character_frames[0][0], 1, player_banks);
    }

    // A room of vertical stripes, its zones all light zone 1, and an
    // occluder list over rows 565-599 at the left half of the feet.
    void make_room(bool tinted) {
        room_width = kWidth;
        room_height = kHeight;
        scroll_x = scroll_y = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                // Odd 20-column stripes take 0x8410 and even ones 0x4208, plus the 100-row band
                // number added into the blue field. For example, x=25 and y=250 give 0x8410+2 =
                // 0x8412.
                u16 v = static_cast<u16>(((x / 20) % 2 ? 0x8410 : 0x4208) + (y / 100));
                // Moves red and green down one bit, dropping green's lowest bit, and keeps blue.
                // For example, 0x8412 becomes (0x4209 & 0x7FE0) | 0x12 = 0x4212.
                if (rgb555) v = static_cast<u16>(((v >> 1) & 0x7FE0) | (v & 31));
                // The background and the view picture start identical. Only room_view_picture is
                // compared afterwards.
                background_pixels[y * kWidth + x] = room_view_picture[y * kWidth + x] = v;
                zone_map[y * kWidth + x] = 1;
            }
        // Every zone except 1 maps to entry 0. Zone 1 maps to tint 1 only in tinted cases, which
        // is what separates "untinted" from the rest.
        std::memset(light_zone_table, 0, sizeof light_zone_table);
        light_zone_table[1] = tinted ? 1 : 0;
        light_tints[0][3] = 100;
        light_tints[1][0] = 100, light_tints[1][1] = 90, light_tints[1][2] = 55, light_tints[1][3] = 60;
        zone_shadow_colours[1] = rgb555 ? 0x2D80 : 0x59E0;
        footprint_colour = rgb555 ? 0x140F : 0x284F;
        // The occluder list is written into the pool at this offset, and entry 4 of
        // sprite_pool_offsets points at it. Entry 4 is the bank draw() selects for occluded cases.
        sprite_pool = engine_pool_base + 14400000;
        std::vector<u8> list;
        auto put16 = [&list](u32 v) {
            list.push_back(static_cast<u8>(v));
            list.push_back(static_cast<u8>(v >> 8));
        };
        // A little-endian count of 35, one for each row from 565 to 599. Each entry is a 16-bit
        // 40, the row, a zero byte and a 16-bit 90; 40 plus 90 reaches kFeetX.
        put16(35);
        for (int y = 565; y <= 599; ++y) {
            put16(40), put16(static_cast<u32>(y)), list.push_back(0), put16(90);
        }
        std::memcpy(sprite_pool, list.data(), list.size());
        sprite_pool_offsets[4] = 0;
    }

    // Sets up player_step for one still frame facing the viewer at the feet point, then draws it
    // into room_view_picture.
    void draw(const Case& c) {
        // Rounds scale*v/455 to the nearest whole number, halves going up. For example, scale 300
        // and v 100 give 65.93, which becomes 66. At scale 455 a product that lands just under v
        // still rounds back to v.
        auto scaled = [&c](u32 v) {
            f32 f = static_cast<f32>(c.scale * v) * (1.0f / 455.0f);
            i32 whole = static_cast<i32>(f);
            return f - static_cast<f32>(whole) >= 0.5f ? whole + 1 : whole;
        };
        WalkStep& s = player_step;
        s = {};
        s.facing = 4;
        s.x = kFeetX, s.y = kFeetY, s.scale = c.scale, s.shear = c.shear;
        s.width = static_cast<u16>(scaled(player_frame_box[2]));
        s.height = static_cast<u16>(scaled(player_frame_box[3]));
        // The frame box's first two entries are the anchor's offset inside the frame, so
        // subtracting them from the feet puts the anchor on (130,590). box_x2 and box_y2 are
        // inclusive, hence the -1.
        s.box_x1 = static_cast<i16>(s.x - scaled(player_frame_box[0]));
        s.box_y1 = static_cast<i16>(s.y - scaled(player_frame_box[1]));
        s.box_x2 = static_cast<i16>(s.box_x1 + s.width - 1), s.box_y2 = static_cast<i16>(s.box_y1 + s.height - 1);
        s.erase_x1 = s.box_x1, s.erase_x2 = s.box_x2, s.erase_y1 = s.box_y1, s.erase_y2 = s.box_y2;
        s.erase_width = static_cast<i16>(s.width);
        // Bank 4 matches the offset make_room recorded; -1 draws without occluding.
        player_occluder_bank = c.occluded ? 4 : -1;
        draw_player_hook = c.smooth ? draw_player_smooth : draw_player_fast;
        current_light_zone = 255;
        redraw_request = 1;
        mouth_code = 4;
        blink_flag = c.blink ? 1 : 0;
        if (c.talking)
            draw_player_talking(nullptr);
        else
            draw_player(nullptr);
        // Cleared so the next case, and any later test, does not inherit the occluder.
        player_occluder_bank = -1;
    }
};

TEST_F(PlayerPictures, EveryCaseMatchesItsReferencePicture) {
    // Any value starting with '1' writes the pictures and skips the comparison.
    const char* write = std::getenv("ZEF_WRITE_GOLDEN");
    for (bool use555 : {false, true}) {
        if (use555)
            test::use_555();
        else
            test::use_565();
        for (const Case& c : kCases) {
            // The figure and room are rebuilt for every case, because each draw paints into
            // room_view_picture and changes shared player state.
            load_figure();
            make_room(c.tinted);
            draw(c);
            std::vector<u32> rgb(static_cast<size_t>(kWidth) * kHeight);
            for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = to_rgb(room_view_picture[i]);
            std::string path = std::string(ZEF_GOLDEN_DIR) + "/player_" + c.name + (use555 ? "_555" : "_565") + ".png";
            if (write && *write == '1') {
                ASSERT_TRUE(write_png_file(path, rgb)) << path;
                continue;
            }
            std::vector<u32> expected;
            ASSERT_TRUE(read_png_file(path, &expected)) << path;
            size_t differ = 0, first = 0;
            for (size_t i = 0; i < rgb.size(); ++i)
                if (rgb[i] != expected[i] && differ++ == 0) first = i;
            EXPECT_EQ(differ, 0u) << path << ": first at " << first % kWidth << "," << first / kWidth;
        }
    }
}

// An action's frame: the figure with its arm raised, from the action frame
// table and its pixels instead of the walking frames.
TEST_F(PlayerPictures, AnActionFrameMatchesItsReferencePicture) {
    const char* write = std::getenv("ZEF_WRITE_GOLDEN");
    const Case c = {"action_arm_raised", true, 300, 0, false, false, false, true};
    for (bool use555 : {false, true}) {
        if (use555)
            test::use_555();
        else
            test::use_565();
        load_figure();
        forge::Bytes bank;
        forge::Bytes record = forge::append_figure_frame(bank, forge::figure_action_image(4, 2), true);
        std::memcpy(action_frame_region, bank.data(), bank.size());
        std::memcpy(action_frames, record.data(), 32);
        // An action starts from the standing player, whose tint it keeps.
        reset_player_animation_counters();
        make_room(c.tinted);
        draw(c);
        // The room is rebuilt after the standing draw, so the compared picture holds only the
        // action frame and not the standing figure beneath it.
        make_room(c.tinted);
        action_active = 1;
        draw(c);
        // Cleared so the next format's pass, and later tests, start from walking frames.
        action_active = 0;
        std::vector<u32> rgb(static_cast<size_t>(kWidth) * kHeight);
        for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = to_rgb(room_view_picture[i]);
        std::string path = std::string(ZEF_GOLDEN_DIR) + "/player_" + c.name + (use555 ? "_555" : "_565") + ".png";
        if (write && *write == '1') {
            ASSERT_TRUE(write_png_file(path, rgb)) << path;
            continue;
        }
        std::vector<u32> expected;
        ASSERT_TRUE(read_png_file(path, &expected)) << path;
        size_t differ = 0, first = 0;
        for (size_t i = 0; i < rgb.size(); ++i)
            if (rgb[i] != expected[i] && differ++ == 0) first = i;
        EXPECT_EQ(differ, 0u) << path << ": first at " << first % kWidth << "," << first / kWidth;
    }
}

}  // namespace
