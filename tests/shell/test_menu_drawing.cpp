// Drawing into the menu picture: the text drawer's shades, outline and
// shade-0 pixels in both 16-bit layouts, the save thumbnail (also during a
// fade), sprite frames clipped to the picture, and a button's frames.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/archive.h"
#include "engine/display.h"
#include "engine/gamma.h"
#include "engine/memory.h"
#include "engine/present.h"
#include "engine/view.h"
#include "scene/speech.h"
#include "shell/menu_drawing.h"
#include "shell/menu_graphics.h"
#include "shell/options.h"
#include "shell/saves.h"
#include "tests/shell/menu_fixture.h"
#include "tools/forge/menu_graphics.h"
#include "tools/forge/sprite_file.h"

namespace {

struct Rgb {
    u32 r, g, b;
};
Rgb split(u16 p, bool five55) {
    return five55 ? Rgb{static_cast<u32>(p >> 10) & 31, static_cast<u32>(p >> 5) & 31, p & 31u}
                  : Rgb{static_cast<u32>(p >> 11), static_cast<u32>(p >> 5) & 63, p & 31u};
}
u16 join(Rgb c, bool five55) {
    return static_cast<u16>(five55 ? (c.r << 10 | c.g << 5 | c.b) : (c.r << 11 | c.g << 5 | c.b));
}

class MenuDrawing : public test::MenuTest {
   protected:
    void check_text_pixels(const char* display);
};

// One glyph of eight columns: transparent, transparent, shade 0, transparent
// (beside the shade-0 pixel: an outline pixel), shade 8, shade 16, then two
// transparent (column 6 lies past width - 3: no outline there).
void MenuDrawing::check_text_pixels(const char* display) {
    {
        start(display);
        const bool five55 = rgb555 != 0;
        const u8 font = 1, colour = 7;
        const i32 glyph = char_to_glyph['A'];
        u8* record = glyph_table[font] + glyph * kGlyphRecordBytes;
        std::memset(record, 0, kGlyphRecordBytes);
        record[5] = 1;  // one row
        record[6] = 8;  // eight columns
        const u8 row[8] = {17, 17, 0, 17, 8, 16, 17, 17};
        std::memcpy(glyph_pixels[font], row, sizeof row);
        const u16 ink8 = join({31, five55 ? 31u : 63u, 0}, five55), ink16 = join({1, 2, 3}, five55);
        text_colour_ramps[colour][five55 ? 1 : 0][8] = ink8;
        text_colour_ramps[colour][five55 ? 1 : 0][16] = ink16;
        const Rgb paper{20, five55 ? 20u : 40u, 10};
        const u16 p = join(paper, five55);
        for (u16& px : menu_picture) px = p;

        draw_menu_text(100, 50, colour, "A", 0, font, 0);

        const u16* line = menu_picture + 50 * 1024;
        auto times = [&](f32 f) {
            return join({static_cast<u32>(paper.r * f), static_cast<u32>(paper.g * f), static_cast<u32>(paper.b * f)},
                        five55);
        };
        Rgb ink = split(ink8, five55);
        // Shade 8: weight 250 + trunc(46.875 x 8) = 625 thousandths of the ink.
        u16 shade8 = join({(ink.r * 625 + paper.r * 375) / 1000, (ink.g * 625 + paper.g * 375) / 1000,
                           (ink.b * 625 + paper.b * 375) / 1000},
                          five55);
        struct Case {
            int column;
            u16 expected;
        } cases[] = {{99, p}, {100, p}, {101, p}, {102, times(0.8f)}, {103, times(0.99f)},
                     {104, shade8}, {105, ink16}, {106, p}, {107, p}};
        for (const Case& c : cases) EXPECT_EQ(line[c.column], c.expected) << "column " << c.column;
        EXPECT_EQ(menu_picture[49 * 1024 + 102], p) << "only the glyph's row is drawn";
    }
}

TEST_F(MenuDrawing, TextShadesOutlineAndShadeZeroIn565) { check_text_pixels("565,24,32"); }
TEST_F(MenuDrawing, TextShadesOutlineAndShadeZeroIn555) { check_text_pixels("555,24,32"); }

TEST_F(MenuDrawing, TextWeightsOfTheShades) {
    const struct {
        u32 shade, weight;
    } cases[] = {{1, 296}, {3, 390}, {8, 625}, {15, 953}, {16, 1000}};
    for (const auto& c : cases) EXPECT_EQ(menu_text_weight(c.shade), c.weight) << c.shade;
}

TEST_F(MenuDrawing, ThumbnailIsTheMeanOfEachBlockAndFollowsAFade) {
    const u16 grey = static_cast<u16>(20 << 11 | 40 << 5 | 10);
    start("565,24,32", {}, grey);
    // Block (0, 0): red 0..24 over its 25 pixels, a mean of 12.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) room_view_picture[y * 1024 + x] = static_cast<u16>((y * 5 + x) << 11);
    struct Case {
        const char* name;
        u32 out, in;
        u16 total, done;
        u16 grey_becomes;
    } cases[] = {
        {"no fade", 0, 0, 10, 3, grey},
        {"fading to black", 1, 0, 10, 3, static_cast<u16>(14 << 11 | 28 << 5 | 7)},
        // Multiplied before dividing: 20 x 3 / 10, not 20 / 10 x 3 ... nor 0.
        {"fading from black", 0, 1, 10, 3, static_cast<u16>(6 << 11 | 12 << 5 | 3)},
        {"a fade of no steps to black", 1, 0, 0, 0, 0},
        {"a fade of no steps from black", 0, 1, 0, 0, grey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fade_out_active = c.out;
        fade_in_active = c.in;
        fade_total_steps = c.total;
        fade_step_count = c.done;
        make_save_thumbnail();
        EXPECT_EQ(save_thumbnail[1], c.grey_becomes);
        EXPECT_EQ(save_thumbnail[119 * 204 + 203], c.grey_becomes);
        if (!c.out && !c.in) {
            EXPECT_EQ(save_thumbnail[0], 12 << 11);
        }
    }
    fade_out_active = fade_in_active = 0;
}

TEST_F(MenuDrawing, ThumbnailOfAScrolledViewStaysInsideTheRoom) {
    start();
    // A room narrower than the view, scrolled: what lies outside is black.
    room_width = 500;
    room_height = 300;
    scroll_x = 100;
    for (u32 i = 0; i < 500u * 300u; ++i) room_view_picture[i] = 0xFFFF;
    make_save_thumbnail();
    EXPECT_EQ(save_thumbnail[0], 0xFFFF);
    EXPECT_EQ(save_thumbnail[79], 0xFFFF);  // columns 495-499 of the room
    EXPECT_EQ(save_thumbnail[80], 0);
    EXPECT_EQ(save_thumbnail[60 * 204], 0);  // rows 300 on
}

// A damaged set whose box and runs reach past the picture's edges: only the
// picture is written, clipped as the erase is.
TEST_F(MenuDrawing, FramesAreClippedToThePicture) {
    start();
    forge::SpriteFrame f;
    f.x = 1000;
    f.width = 200;
    f.top = 590;
    f.last_row = 700;
    for (u16 y = 590; y < 700; ++y) {
        forge::SpriteRun run;
        run.x = 1000;
        run.y = y;
        run.kind = static_cast<u8>(y % 2);
        run.colours.assign(200, 0x1234);
        if (run.kind == 1) run.alphas.assign(200, 255);
        f.runs.push_back(run);
    }
    forge::Bytes set = forge::build_sprite_set({f});
    std::memcpy(engine_pool_base, set.data(), set.size());
    std::vector<u16> background(1024 * 600, 0x0F0F);
    u16* saved = menu_background;
    menu_background = background.data();
    for (u16& px : menu_picture) px = 0;
    for (i32 dx : {0, -1100}) {
        draw_menu_frame(engine_pool_base, 0, 0, dx, 0);
        blit_menu_frame_rect(engine_pool_base, 0, 0, dx, 0);
    }
    EXPECT_EQ(menu_picture[599 * 1024 + 1023], 0x1234);
    EXPECT_EQ(menu_picture[590 * 1024 + 999], 0);
    erase_menu_frame(engine_pool_base, 0, 0, 0, 0);
    EXPECT_EQ(menu_picture[599 * 1024 + 1023], 0x0F0F);
    EXPECT_EQ(menu_picture[589 * 1024 + 1023], 0);
    blit_menu_area(-50, 5000, -3, 900);
    menu_background = saved;
}

TEST_F(MenuDrawing, ButtonFramesClosedAndOpen) {
    start();
    ASSERT_TRUE(load_menu_graphics());
    compose_options_screen(1);
    // The load button at (60, 288): its bar starts at column 46 and is
    // 40 + 14 f pixels wide; column 245 is covered at frame 12 only.
    const u16 background = menu_background[300 * 1024 + 245];
    struct Case {
        u8 frame, state;
        u16 expected;
    } cases[] = {
        {0, 0, background},
        {12, 0, forge::menu_frame_colour(MENU_SET_PLAIN_NORMAL, 12)},
        {12, 1, forge::menu_frame_colour(MENU_SET_PLAIN_PRESSED, 12)},
        {0, 1, background},
    };
    for (const Case& c : cases) {
        option_buttons[BUTTON_LOAD].frame = c.frame;
        option_buttons[BUTTON_LOAD].state = c.state;
        compose_option_button(BUTTON_LOAD);
        EXPECT_EQ(menu_picture[300 * 1024 + 245], c.expected) << int(c.frame) << " " << int(c.state);
        EXPECT_EQ(menu_picture[300 * 1024 + 50], forge::menu_frame_colour(c.state ? MENU_SET_PLAIN_PRESSED
                                                                                   : MENU_SET_PLAIN_NORMAL,
                                                                           c.frame));
    }
    restore_pool_after_menu();
}

}  // namespace
