/*
 * Checks each blit onto the back buffer, the present that flips it, and the drawing that goes
 * straight to the front buffer, in each of four display formats. Every source picture holds its
 * own pseudo-random values and is compared through the fixture's expected_pixels, so a shifted,
 * misplaced or misconverted byte fails. The screen assumed is 1024 x 768. The top band is rows 0
 * to 83, the view rows 84 to 683 and the bottom band rows 684 to 767, or from row 600 when that
 * band is 168 rows high. The pointer, busy icon and top buttons are checked on top of this.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/display.h"
#include "engine/gamma.h"
#include "engine/memory.h"
#include "engine/present.h"
#include "engine/timer.h"
#include "engine/view.h"
#include "engine/window.h"
#include "platform/headless.h"
#include "scene/cursor.h"
#include "scene/room_file.h"
#include "shell/menus.h"
#include "tests/engine/engine_fixture.h"

namespace {

struct Format {
    const char* list;
    u32 bits;
};

// A fixed pseudo-random picture, different for each seed.
void fill_picture(u16* p, size_t count, u32 seed) {
    // The seed is hashed into a start state. A linear congruential step then gives each pixel the
    // state's top 16 bits, so each picture is fixed but differs from the others.
    u32 x = seed * 2654435761u + 1;
    for (size_t i = 0; i < count; ++i) {
        x = x * 1664525u + 1013904223u;
        p[i] = static_cast<u16>(x >> 16);
    }
}

class Present : public test::EngineTest, public ::testing::WithParamInterface<Format> {
   protected:
    // The 1400 x 900 room is larger than the 1024 x 600 view and is scrolled to (100, 50). Each
    // source picture gets its own seed, so a blit from the wrong source fails.
    void SetUp() override {
        EngineTest::SetUp();
        start_display(GetParam().list);
        ASSERT_EQ(display_bpp, GetParam().bits);
        room_width = 1400;
        room_height = 900;
        scroll_x = 100;
        scroll_y = 50;
        fill_picture(room_view_picture, 1400 * 900, 1);
        fill_picture(reinterpret_cast<u16*>(panel_picture), 1024 * 600, 2);
        fill_picture(menu_picture, 1024 * 600, 3);
        fill_picture(top_band_buffer, 1024 * 84, 4);
        fill_picture(bottom_band_buffer, 1024 * 168, 5);
    }
    // The screen rows first..last of a blit, compared with their source.
    void expect_rows(int screen_x, int first, int last, int count, const u16* source, int stride, int sx, int sy) {
        for (int y = first; y <= last; ++y) {
            const u16* src = source + static_cast<size_t>(sy + y - first) * stride + sx;
            ASSERT_EQ(back_row(y, screen_x, count), expected_pixels(src, count)) << "screen row " << y;
        }
    }
    bool row_is_zero(int y, int x, int count) {
        for (u8 b : back_row(y, x, count))
            if (b) return false;
        return true;
    }
};

TEST_P(Present, EveryBlitCopiesItsRectangleByteForByte) {
    clear_back_buffer(1);
    frame_dirty = 0;
    // Room coordinates through the scroll position onto the view.
    blit_room_rect(150, 449, 300, 60, 70);
    EXPECT_EQ(frame_dirty, 1u);
    expect_rows(50, 84 + 10, 84 + 20, 300, room_view_picture, 1400, 150, 60);
    EXPECT_TRUE(row_is_zero(84 + 9, 50, 300));
    EXPECT_TRUE(row_is_zero(84 + 21, 50, 300));
    // The whole view.
    blit_room_rect(scroll_x, scroll_x + 1023, 1024, scroll_y, scroll_y + 599);
    expect_rows(0, 84, 683, 1024, room_view_picture, 1400, 100, 50);
    // Panel and menu pictures, 1024 wide, at the view's top.
    blit_panel_rect(0, 1024, 0, 599);
    expect_rows(0, 84, 683, 1024, reinterpret_cast<u16*>(panel_picture), 1024, 0, 0);
    // Panel and menu blits take x, width, first row and last row in picture coordinates; menu row
    // 10 lands on screen row 94.
    blit_menu_rect(100, 200, 10, 20);
    expect_rows(100, 94, 104, 200, menu_picture, 1024, 100, 10);
    // The bands.
    draw_top_band();
    expect_rows(0, 0, 83, 1024, top_band_buffer, 1024, 0, 0);
    draw_bottom_band();
    expect_rows(0, 684, 767, 1024, bottom_band_buffer, 1024, 0, 0);
    // A new seed means only rows redrawn afterwards match: rows 28 to 55 are redrawn, and row 27
    // still shows the old picture.
    fill_picture(bottom_band_buffer, 1024 * 168, 6);
    draw_bottom_band_rows(28, 1);
    expect_rows(0, 684 + 28, 684 + 55, 1024, bottom_band_buffer, 1024, 0, 28);
    EXPECT_NE(back_row(684 + 27, 0, 1024), expected_pixels(bottom_band_buffer + 27 * 1024, 1024));
    // A raised band shows 168 rows from row 600.
    bottom_band_height = 168;
    draw_bottom_band();
    expect_rows(0, 600, 767, 1024, bottom_band_buffer, 1024, 0, 0);
    bottom_band_height = 84;
    // A 60 x 60 icon picture.
    u16 icon[60 * 60];
    fill_picture(icon, 3600, 7);
    // After the picture come source left, top, right and bottom, with right and bottom excluded,
    // then the screen position. So 50 - 5 gives 45 columns and 40 - 5 gives 35 rows at (300, 300).
    blit_icon_picture(icon, 5, 5, 50, 40, 300, 300);
    expect_rows(300, 300, 334, 45, icon, 60, 5, 5);
}

TEST_P(Present, BlitsAreCutToTheScreenAndThePicture) {
    clear_back_buffer(1);
    // Left of the room, above the screen, past the room's end: only what exists is drawn.
    scroll_x = 0;
    scroll_y = 0;
    // With no scroll, room columns -20 to 39 keep 0 to 39 and rows -5 to 4 keep 0 to 4, drawn from
    // screen x 0 and row 84.
    blit_room_rect(-20, 39, 60, -5, 4);
    expect_rows(0, 84, 88, 40, room_view_picture, 1400, 0, 0);
    // At scroll 0 this rectangle lies right of the screen and is not checked. At scroll (1000,
    // 300) it starts at screen x 380 and view row 595, and the room's end leaves 20 columns and
    // rows 895 to 899.
    blit_room_rect(1380, 1419, 40, 895, 905);
    scroll_x = 1000;
    scroll_y = 300;
    blit_room_rect(1380, 1419, 40, 895, 905);
    expect_rows(380, 84 + 595, 84 + 599, 20, room_view_picture, 1400, 1380, 895);
    // A width of 100 from x 1000 is cut to the 24 columns the screen has left, and rows 590 to 620
    // end at the picture's row 599.
    blit_panel_rect(1000, 100, 590, 620);
    expect_rows(1000, 84 + 590, 84 + 599, 24, reinterpret_cast<u16*>(panel_picture), 1024, 1000, 590);
}

TEST_P(Present, PresentFlipsOnlyWhatChanged) {
    // A present with nothing dirty, or while skip_flag is set, flips nothing and keeps the dirty
    // flag. A real flip counts once and clears it. Screen row 400 is panel row 316.
    frame_dirty = 0;
    u64 shown = plat::headless::present_count();
    present_frame();
    EXPECT_EQ(plat::headless::present_count(), shown);
    blit_panel_rect(0, 1024, 0, 599);
    skip_flag = 1;
    present_frame();
    EXPECT_EQ(plat::headless::present_count(), shown);
    EXPECT_EQ(frame_dirty, 1u);
    skip_flag = 0;
    present_frame();
    EXPECT_EQ(plat::headless::present_count(), shown + 1);
    EXPECT_EQ(frame_dirty, 0u);
    // Both buffers hold the picture, so later partial blits build on it.
    EXPECT_EQ(front_row(400, 0, 1024), back_row(400, 0, 1024));
    EXPECT_EQ(front_row(400, 0, 1024), expected_pixels(reinterpret_cast<u16*>(panel_picture) + 316 * 1024, 1024));
    present_frame();
    EXPECT_EQ(plat::headless::present_count(), shown + 1);
}

TEST_P(Present, TopButtonsDrawAFrameOrClearTheirSquare) {
    std::vector<u16> frames(32 * 84 * 84);
    fill_picture(frames.data(), frames.size(), 9);
    draw_top_band();
    // Frame 5 of the 84 x 84 frames goes to x 470 both on the screen and in top_band_buffer, as
    // the row-10 comparison shows.
    draw_top_button_middle(frames.data(), 5);
    expect_rows(470, 0, 83, 84, frames.data() + 5 * 84 * 84, 84, 0, 0);
    EXPECT_EQ(std::memcmp(top_band_buffer + 10 * 1024 + 470, frames.data() + 5 * 84 * 84 + 10 * 84, 84 * 2), 0);
    struct Case {
        void (*draw)(const u16*, i8);
        int x;
        i8 frame;
        bool with_frames;
    } cases[] = {{draw_top_button_left, 218, -1, true},
                 {draw_top_button_middle, 470, 32, true},
                 {draw_top_button_right, 722, 3, false}};
    // Frame -1, frame 32 past the 32 frames here, and a null frame list each zero the button's
    // square on screen and in the band buffer.
    for (const Case& c : cases) {
        draw_top_band();
        c.draw(c.with_frames ? frames.data() : nullptr, c.frame);
        for (int y = 0; y < 84; ++y) {
            ASSERT_TRUE(row_is_zero(y, c.x, 84)) << c.x << " row " << y;
            for (int x = 0; x < 84; ++x) ASSERT_EQ(top_band_buffer[y * 1024 + c.x + x], 0) << c.x;
        }
        // Its neighbours are untouched.
        EXPECT_FALSE(row_is_zero(40, c.x - 4, 4));
    }
    // Nothing at all while a skip runs.
    fill_picture(top_band_buffer, 1024 * 84, 4);
    // The band buffer is refilled because the cases above zeroed squares in it.
    draw_top_band();
    skip_flag = 1;
    draw_top_button_left(nullptr, -1);
    skip_flag = 0;
    EXPECT_FALSE(row_is_zero(40, 218, 84));
}

TEST_P(Present, ThePointerLiesOnTopOfEveryBlit) {
    u16* sheet = reinterpret_cast<u16*>(sheet_picture);
    sheet_key_colour = 0xF81F;
    for (int i = 0; i < kSheetWidth * kSheetHeight; ++i) sheet[i] = 0xF81F;
    // Cell 2 (at 120, 0): a solid square with a key-coloured hole.
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x) sheet[y * kSheetWidth + 120 + x] = (x < 10 && y < 10) ? 0xF81F : 0x1357;
    // The cell at (120, 0) is drawn over screen x 500 to 560 and rows 650 to 710. Screen (530,
    // 680) and (559, 700) fall on solid cell pixels, and (505, 655) falls on the key-coloured hole
    // at cell (5, 5).
    pointer_cell_x = 120;
    pointer_cell_y = 0;
    pointer_drawn_left = 500;
    pointer_drawn_top = 650;
    pointer_drawn_right = 560;
    pointer_drawn_bottom = 710;
    cursor_visible = 1;
    const u16 pointer = 0x1357;
    std::vector<u8> pointer_pixel = expected_pixels(&pointer, 1);
    scroll_x = 0;
    scroll_y = 0;
    void (*blits[])() = {
        [] { blit_room_rect(0, 1023, 1024, 0, 599); }, [] { blit_panel_rect(0, 1024, 0, 599); },
        [] { blit_menu_rect(400, 300, 500, 599); },     [] { draw_bottom_band(); },
        [] { draw_bottom_band_rows(0, 1); },            [] { clear_back_buffer(1); },
    };
    for (auto blit : blits) {
        // Each pass starts from a screen cleared with the pointer hidden, so pointer pixels can
        // only come from the blit under test.
        clear_back_buffer(0);
        cursor_visible = 0;
        clear_back_buffer(1);
        cursor_visible = 1;
        blit();
        EXPECT_EQ(back_row(680, 530, 1), pointer_pixel);
        EXPECT_EQ(back_row(700, 559, 1), pointer_pixel);
        // The key colour lets the blit show through.
        EXPECT_NE(back_row(655, 505, 1), pointer_pixel);
    }
    // Cut at the screen's corner: the cell's lower right part shows.
    pointer_drawn_left = 0;
    pointer_drawn_top = 0;
    pointer_drawn_right = 20;
    pointer_drawn_bottom = 20;
    draw_top_band();
    EXPECT_EQ(back_row(0, 0, 1), pointer_pixel);
    EXPECT_EQ(back_row(19, 19, 1), pointer_pixel);
}

TEST_P(Present, ClearingAlsoClearsTheScreenWhileNotBlackedOut) {
    blit_panel_rect(0, 1024, 0, 599);
    draw_top_band();
    draw_bottom_band();
    present_frame();
    // With software_black 0 a clear reaches only the back buffer, and the presented row 300 stays
    // on the front.
    software_black = 0;
    clear_back_buffer(1);
    EXPECT_FALSE(std::vector<u8>(front_row(300, 0, 1024)) == back_row(300, 0, 1024));
    software_black = 1;
    // With software_black set the clear reaches the front buffer. Argument 2 zeros view rows 84 to
    // 683 and leaves both bands, 0 zeros row 767 but not the top band, and 1 zeros row 0 too.
    clear_back_buffer(2);
    std::vector<u8> zero(1024 * (display_bpp / 8), 0);
    EXPECT_EQ(front_row(84, 0, 1024), zero);
    EXPECT_EQ(front_row(683, 0, 1024), zero);
    EXPECT_NE(front_row(684, 0, 1024), zero);
    EXPECT_NE(front_row(83, 0, 1024), zero);
    clear_back_buffer(0);
    EXPECT_EQ(front_row(767, 0, 1024), zero);
    EXPECT_NE(front_row(83, 0, 1024), zero);
    clear_back_buffer(1);
    EXPECT_EQ(front_row(0, 0, 1024), zero);
}

TEST_P(Present, TheBusyIconGoesOnBeforeTheFlipAndComesOffFromTheBand) {
    // Sheet values run from 1 to 61, so with key 0 every icon pixel is drawn.
    for (int i = 0; i < kBusyIconSheetWidth * kBusyIconSheetHeight; ++i)
        busy_icon_sheet[i] = static_cast<u16>(i % 61 + 1);
    busy_icon_key = 0;
    busy_icon_frame.store(13);
    busy_icon_on.store(1);
    draw_bottom_band();
    present_frame();
    // Frame 13: second column of the second row of frames.
    expect_rows(0, 708, 767, 64, busy_icon_sheet, kBusyIconSheetWidth, 64, 60);
    busy_icon_on.store(0);
    // The icon covers 64 x 60 at screen x 0, rows 708 to 767. Drawing it off restores band rows 24
    // to 83 from bottom_band_buffer, and drawing it on brings frame 13 back.
    draw_busy_icon(0);
    expect_rows(0, 708, 767, 64, bottom_band_buffer, 1024, 0, 24);
    draw_busy_icon(1);
    expect_rows(0, 708, 767, 64, busy_icon_sheet, kBusyIconSheetWidth, 64, 60);
}

TEST_P(Present, ThePointerGoesStraightOntoTheScreenOnlyWhileNotBlackedOut) {
    u16* sheet = reinterpret_cast<u16*>(sheet_picture);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x) sheet[(60 + y) * kSheetWidth + 60 + x] = 0x2468;
    sheet[0] = 0xF81F;
    fill_sheet_surface();
    pointer_cell_x = 60;
    pointer_cell_y = 60;
    const u16 colour = 0x2468;
    software_black = 0;
    blit_screen_rect(0, 0, 60, 60, 200, 200);
    EXPECT_NE(front_row(210, 210, 1), expected_pixels(&colour, 1));
    software_black = 1;
    // With software_black set, source columns and rows 10 to 29 give a 20 x 20 square at (200,
    // 200), so (220, 220) lies outside it. The earlier call with software_black 0 wrote nothing to
    // the front buffer.
    blit_screen_rect(10, 10, 30, 30, 200, 200);
    EXPECT_EQ(front_row(200, 200, 1), expected_pixels(&colour, 1));
    EXPECT_EQ(front_row(219, 219, 1), expected_pixels(&colour, 1));
    EXPECT_NE(front_row(220, 220, 1), expected_pixels(&colour, 1));
    // Near the edge the rectangle is cut, never written past the screen.
    blit_screen_rect(0, 0, 60, 60, 1000, 740);
    EXPECT_EQ(front_row(767, 1023, 1), expected_pixels(&colour, 1));
}

TEST_P(Present, LostSurfacesAreRestoredAndAGoneDisplayIsLeftAlone) {
    // With lost surfaces, blits still land and present returns 0. While the display is gone,
    // blits, button draws and clears leave frame_dirty at 0 and present returns non-zero; the flag
    // is reset for later tests.
    plat::headless::lose_surfaces();
    blit_panel_rect(0, 1024, 0, 599);
    expect_rows(0, 84, 90, 1024, reinterpret_cast<u16*>(panel_picture), 1024, 0, 0);
    EXPECT_EQ(present_frame(), 0);
    plat::headless::set_display_gone(true);
    frame_dirty = 0;
    blit_menu_rect(0, 1024, 0, 599);
    draw_top_button_left(nullptr, 0);
    clear_back_buffer(1);
    EXPECT_EQ(frame_dirty, 0u);
    frame_dirty = 1;
    EXPECT_NE(present_frame(), 0);
    plat::headless::set_display_gone(false);
}

INSTANTIATE_TEST_SUITE_P(AllFormats, Present,
                         ::testing::Values(Format{"565", 16}, Format{"555", 16}, Format{"24", 24},
                                           Format{"32", 32}),
                         [](const ::testing::TestParamInfo<Format>& info) {
                             return std::string("bits") + std::to_string(info.param.bits) +
                                    (std::string(info.param.list) == "555" ? "_555" : "");
                         });

// Each channel is shifted to the top of its byte with zero low bits. So 0xFFFF gives 0xF8FCF8, and
// 0x0821, with every channel at 1, gives 0x080408.
TEST(ColourTable, SixteenBitColoursSpreadWithoutReplication) {
    build_colour_table();
    struct Case {
        u16 v;
        u32 expected;
    } cases[] = {{0x0000, 0x000000}, {0xFFFF, 0xF8FCF8}, {0xF800, 0xF80000},
                 {0x07E0, 0x00FC00}, {0x001F, 0x0000F8}, {0x0821, 0x080408}};
    for (const Case& c : cases) EXPECT_EQ(colour_16_to_32[c.v], c.expected) << std::hex << c.v;
}

TEST(Blend, WeightsInThousandths) {
    EXPECT_EQ(blend_rgb565(0xFFFF, 1000, 0x0000, 0), 0xFFFF);
    EXPECT_EQ(blend_rgb565(0xFFFF, 0, 0x1234, 1000), 0x1234);
    // Weights are thousandths and channels truncate: red 31 at 500 gives 15, and blue likewise.
    // For blend_byte, 200 at 250 plus 100 at 750 is 50 + 75 = 125.
    EXPECT_EQ(blend_rgb565(0xF800, 500, 0x001F, 500), (15 << 11) | 15);
    EXPECT_EQ(blend_byte(200, 250, 100, 750), 125);
}

}  // namespace
