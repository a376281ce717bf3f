// The game's own pointer: its sheet cell, drawn onto the screen and taken away.
#include <gtest/gtest.h>

#include <vector>

#include "engine/display.h"
#include "engine/gamma.h"
#include "engine/memory.h"
#include "engine/present.h"
#include "engine/timer.h"
#include "engine/view.h"
#include "engine/window.h"
#include "scene/clicks.h"
#include "scene/cursor.h"
#include "scene/inventory.h"
#include "scene/pointer_drawing.h"
#include "scene/walk.h"
#include "tests/engine/engine_fixture.h"

namespace {

class Pointer : public test::HeadlessTest {};

// The sheet cell the pointer shows for the state around it.
struct PointerCase {
    // The what field names the case in failure output. The other fields are written into the
    // globals before each draw_cursor call, and cell is the sheet cell expected back.
    const char* what;
    u8 mode;
    u8 exit_direction;
    i16 player_x;
    // Nonzero means the inventory screen is shown. The talk case with it set expects cell 13.
    u8 inventory;
    u8 anim_frame;
    u8 held;
    u16 cell;
};

// Worked example: the take case at frame 5 expects 2 + 61 + 14 * 4 = 119. That cell is column 119
// % 15 = 14 and row 119 / 15 = 7 of the sheet, so it sits at (840, 420).
TEST_F(Pointer, ThePointersCellFollowsItsModeAndAnimation) {
    const PointerCase cases[] = {
        {"walk", 0, 0, 100, 0, 0, 0, 0},
        {"exit arrow", 4, 3, 100, 0, 0, 0, 7},
        {"look, player left of the pointer", 1, 0, 100, 0, 0, 0, 1},
        {"look, player right of the pointer", 1, 0, 900, 0, 0, 0, 12},
        {"talk on the inventory screen", 3, 0, 100, 1, 0, 0, 13},
        {"take, animation frame 1", 2, 0, 100, 0, 1, 0, 2},
        {"take, animation frame 5", 2, 0, 100, 0, 5, 0, 2 + 61 + 14 * 4},
        {"look mirrored, frame 11", 1, 0, 900, 0, 11, 0, 12 + 61 + 14 * 9},
        {"object in hand: no animation", 40, 0, 100, 0, 5, 7, 40},
    };
    // With scroll_x 0 the pointer stands at room x 500. A player_x of 100 puts the player left of
    // it (look cell 1), and 900 puts the player right of it (mirrored look cell 12).
    cursor_x = 500;
    cursor_y = 300;
    scroll_x = 0;
    // The cases write hotspot_exit_direction at this same index 2, which is the exit direction the
    // exit mode reads. Direction 3 gives cell 7.
    cursor_hotspot = 2;
    for (const PointerCase& c : cases) {
        cursor_mode = c.mode;
        hotspot_exit_direction[2] = c.exit_direction;
        player_step.x = c.player_x;
        inventory_shown = c.inventory;
        cursor_anim_frame.store(c.anim_frame);
        held_object.store(c.held);
        draw_cursor();
        // The sheet holds 15 cells of 60 by 60 pixels per row, so cell 12 lies at (720, 0) and
        // cell 13 at (0, 60).
        EXPECT_EQ(pointer_cell, c.cell) << c.what;
        EXPECT_EQ(pointer_cell_x, (c.cell % 15) * 60) << c.what;
        EXPECT_EQ(pointer_cell_y, (c.cell / 15) * 60) << c.what;
    }
    // While the animation is held the last cell stays; with an object in
    // hand the object's own pointer.
    held_object.store(0);
    // The last case left pointer_cell at 40. With the hold set and no object in hand, mode 3 still
    // yields 40 instead of a talk cell.
    pointer_anim_hold.store(1);
    cursor_mode = 3;
    draw_cursor();
    EXPECT_EQ(pointer_cell, 40);
    // An object in hand wins over the hold: mode 41 gives cell 41.
    held_object.store(9);
    cursor_mode = 41;
    draw_cursor();
    EXPECT_EQ(pointer_cell, 41);
    // These globals are shared, so they are reset to leave no hold, no object and no inventory
    // screen for later tests.
    pointer_anim_hold.store(0);
    held_object.store(0);
    inventory_shown = 0;
}

// The pointer drawn onto the screen and taken away again.
class PointerOnScreen : public test::EngineTest {
   protected:
    // Every sheet cell repeats one 60-pixel pattern, so an expected pointer pixel depends only on
    // its place inside the cell. The view and both bands get their own patterns, so the source of
    // each restored pixel can be told apart.
    void SetUp() override {
        EngineTest::SetUp();
        // On a 5-6-5 display the expected pixels are the stored 16-bit values passed through
        // expected_pixels.
        start_display("565");
        u16* sheet = reinterpret_cast<u16*>(sheet_picture);
        for (int y = 0; y < kSheetHeight; ++y)
            for (int x = 0; x < kSheetWidth; ++x) sheet[y * kSheetWidth + x] = cell_pixel(x, y);
        // Cell 0's top left pixel takes the key colour, which drawing skips. The far corner check
        // in the first screen test relies on it, since mode 0 draws cell 0.
        sheet[0] = kKey;
        fill_sheet_surface();
        room_width = 1200;
        room_height = 600;
        // The three sources count with different moduli (977, 911, 887), so their patterns don't
        // line up with each other.
        for (int i = 0; i < 1200 * 600; ++i) room_view_picture[i] = static_cast<u16>(0x2000 + i % 977);
        for (int i = 0; i < 1024 * 84; ++i) top_band_buffer[i] = static_cast<u16>(0x4000 + i % 911);
        for (int i = 0; i < 1024 * 168; ++i) bottom_band_buffer[i] = static_cast<u16>(0x6000 + i % 887);
        // With this scroll, screen column c of the view shows room column c + 100.
        scroll_x = 100;
        scroll_y = 0;
        cursor_mode = 0;
        held_object.store(0);
        cursor_anim_frame.store(0);
        clear_back_buffer(1);
        software_black = 1;
    }
    static constexpr u16 kKey = 0xF81F;
    // The row stride of 64 is larger than the 60 columns of a cell, so every place inside a cell
    // has its own value.
    static u16 cell_pixel(int x, int y) { return static_cast<u16>(0x0100 + (x % 60) + (y % 60) * 64); }
    std::vector<u8> pixel(u16 v) { return expected_pixels(&v, 1); }
    void point_at(u16 x, u16 y) {
        cursor_x = x;
        cursor_y = y;
        draw_cursor();
    }
};

// At (10,10) the cell's top left lies at (-20,-20), which puts cell offset (30,30) under the
// pointer. Only screen rows and columns 0-39 remain, so screen (0,0) shows cell (20,20) and the
// drawn box ends at 40.
TEST_F(PointerOnScreen, APointerAtTheCornerIsCutLikeTheScreen) {
    point_at(10, 10);
    EXPECT_EQ(front_row(0, 0, 1), pixel(cell_pixel(20, 20)));
    EXPECT_EQ(front_row(39, 39, 1), pixel(cell_pixel(59, 59)));
    EXPECT_EQ(front_row(0, 39, 1), pixel(cell_pixel(59, 20)));
    EXPECT_EQ(front_row(40, 40, 1), pixel(0));
    EXPECT_EQ(pointer_drawn_left, 0);
    EXPECT_EQ(pointer_drawn_top, 0);
    EXPECT_EQ(pointer_drawn_right, 40);
    EXPECT_EQ(pointer_drawn_bottom, 40);
    // At the opposite corner the cell keeps its top left part.
    point_at(1020, 760);
    EXPECT_EQ(front_row(730, 990, 1), pixel(0));  // the sheet's key colour lets the screen show
    EXPECT_EQ(front_row(731, 991, 1), pixel(cell_pixel(1, 1)));
    EXPECT_EQ(front_row(767, 1023, 1), pixel(cell_pixel(33, 37)));
}

// The cell spans 60 rows starting 30 above the pointer. At y 80 that is rows 50-109, crossing from
// the top band (rows 0-83) into the view, which starts at row 84.
TEST_F(PointerOnScreen, ThePlaceLeftIsRestoredFromTheBandsAndTheView) {
    point_at(500, 80);  // rows 50-109: top band and view
    EXPECT_EQ(front_row(60, 480, 1), pixel(cell_pixel(10, 10)));
    point_at(500, 700);  // rows 670-729: view and bottom band
    // The first place shows what lies there again.
    EXPECT_EQ(front_row(60, 480, 1), pixel(top_band_buffer[60 * 1024 + 480]));
    // Top band rows keep screen coordinates. View rows are shifted by the band's 84 rows and by
    // scroll_x, so screen (90, 500) reads view row 6, column 600.
    EXPECT_EQ(front_row(90, 500, 1), pixel(room_view_picture[(90 - 84) * 1200 + 600]));
    // This move restores rows 670-729. Row 680 is view row 596 at room column 580, and rows from
    // 684 come from the bottom band, where screen row 700 is band row 16.
    point_at(200, 300);
    EXPECT_EQ(front_row(680, 480, 1), pixel(room_view_picture[(680 - 84) * 1200 + 580]));
    EXPECT_EQ(front_row(700, 520, 1), pixel(bottom_band_buffer[(700 - 684) * 1024 + 520]));
    // Beyond the room's right edge the view shows black.
    room_width = 500;
    point_at(600, 300);
    // The second move restores the first place, and that place is what the check reads.
    point_at(100, 300);
    EXPECT_EQ(front_row(300, 600, 1), pixel(0));
}

// After drawing, hide_cursor puts back the view under the cell. Screen (300, 500) is view row 216,
// room column 600.
TEST_F(PointerOnScreen, HidingThePointerTakesItOffTheScreen) {
    cursor_visible = 1;
    point_at(500, 300);
    EXPECT_EQ(front_row(300, 500, 1), pixel(cell_pixel(30, 30)));
    hide_cursor();
    EXPECT_EQ(front_row(300, 500, 1), pixel(room_view_picture[(300 - 84) * 1200 + 600]));
}

}  // namespace
