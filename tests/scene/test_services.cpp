// The scene services: the camera, the busy icon, the percent roll, the
// software pointer and the Escape routines of sequences.
#include <gtest/gtest.h>

#include <vector>

#include "engine/display.h"
#include "engine/gamma.h"
#include "engine/memory.h"
#include "engine/present.h"
#include "engine/random.h"
#include "engine/sound.h"
#include "engine/timer.h"
#include "engine/view.h"
#include "engine/window.h"
#include "game/startup.h"
#include "scene/busy_icon.h"
#include "scene/camera.h"
#include "scene/clicks.h"
#include "scene/cursor.h"
#include "scene/inventory.h"
#include "scene/pointer_drawing.h"
#include "scene/room_file.h"
#include "scene/skip_input.h"
#include "scene/speech.h"
#include "scene/walk.h"
#include "tests/engine/engine_fixture.h"
#include "tests/support/sound_fixture.h"

namespace {

// The tests set the engine globals each call reads directly, so a case's outcome depends only on
// what it assigns before the call.
class Services : public test::HeadlessTest {};

TEST_F(Services, PercentRollsOfZeroAndAHundredNeverAndAlwaysHit) {
    // A fixed seed makes the 500 rolls repeat from run to run, so the bounds on the 50 percent
    // hits cannot flake.
    game_srand(7);
    int hits = 0;
    for (int i = 0; i < 500; ++i) {
        EXPECT_FALSE(roll_percent(0));
        EXPECT_TRUE(roll_percent(100));
        hits += roll_percent(50);
    }
    // Fair rolls would give about 250 hits in 500; the window from 150 to 350 still fails a roll
    // that always or never hits at 50.
    EXPECT_GT(hits, 150);
    EXPECT_LT(hits, 350);
}

TEST_F(Services, TheCameraFollowsThePlayerWithinTheLimits) {
    struct Case {
        i16 player;
        i16 anchor;
        f32 factor;
        i16 min, max;
        i16 scroll;
    };
    // Each row gives scroll = min + (player − anchor) × factor, cut toward zero, then clamped to
    // [min, max]: for the last row 300 − 470 = −170, × 0.721649 = −122.7, cut to −122, plus 100
    // gives −22, clamped up to 100.
    const Case cases[] = {
        {900, 380, 0.0f, 0, 564, 0},           // no scrolling on the axis: the minimum
        {900, 380, 0.0f, 100, 800, 100},
        {700, 380, 0.9096774f, 0, 564, 291},   // 320 x 0.9096774 = 291.1
        {2000, 380, 0.9096774f, 0, 564, 564},  // clamped at the maximum
        {0, 380, 0.9096774f, 0, 564, 0},       // and at the minimum
        {1000, 890, 1.2871f, 365, 764, 506},   // 110 x 1.2871 = 141.6, from 365
        {300, 470, 0.721649f, 100, 800, 100},  // -122.7 is cut toward zero, then clamped
    };
    for (const Case& c : cases) {
        // Both axes get the same numbers, so one expected scroll checks x and y together.
        player_step.x = c.player;
        player_step.y = c.player;
        scroll_anchor_x = scroll_anchor_y = c.anchor;
        scroll_factor_x = scroll_factor_y = c.factor;
        scroll_min_x = scroll_min_y = c.min;
        scroll_max_x = scroll_max_y = c.max;
        update_camera();
        EXPECT_EQ(scroll_x, c.scroll) << "player " << c.player << " factor " << c.factor;
        EXPECT_EQ(scroll_y, c.scroll);
    }
}

TEST_F(Services, ConsumingInputTakesEveryLatchAndHurriesTheSpeakers) {
    struct Case {
        const char* what;
        u8 left, right, enter, escape;
        u8 player_speaking, other_speaking;
        bool taken;
    };
    // Taken is true when any of the four latches is set; the speaking flags only decide which
    // mouth slots a taken input hurries.
    const Case cases[] = {
        {"nothing pending", 0, 0, 0, 0, 1, 1, false},
        {"a click", 1, 0, 0, 0, 0, 0, true},
        {"a right click, the player speaking", 0, 1, 0, 0, 1, 0, true},
        {"Enter, the other speaker speaking", 0, 0, 1, 0, 0, 1, true},
        {"Escape and a click, both speaking", 1, 0, 0, 1, 1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        left_click_latch = c.left;
        right_click_latch = c.right;
        enter_latch = c.enter;
        menu_request = c.escape;
        speech_active = c.player_speaking;
        other_speech_active = c.other_speaking;
        // Every slot starts at period 40 and tick 1, so a hurried slot shows as 15 and 2 below and
        // an untouched one keeps 40 and 1.
        for (int slot = 0; slot < 2; ++slot) {
            mouth_period[slot].store(40);
            mouth_tick[slot].store(1);
        }
        EXPECT_EQ(consume_input(), c.taken);
        const u8 pending = left_click_latch | right_click_latch | enter_latch | menu_request;
        // A taken input clears every latch, not only the one that was set; with nothing taken all
        // stay as they were.
        EXPECT_EQ(pending, c.taken ? 0 : c.left | c.right | c.enter | c.escape);
        // A slot is hurried only when input was taken and its speaker speaks: the first row, both
        // speaking with nothing pending, leaves both slots alone.
        const bool hurried[2] = {c.taken && c.player_speaking, c.taken && c.other_speaking};
        for (int slot = 0; slot < 2; ++slot) {
            EXPECT_EQ(mouth_period[slot].load(), hurried[slot] ? 15 : 40) << "slot " << slot;
            EXPECT_EQ(mouth_tick[slot].load(), hurried[slot] ? 2 : 1) << "slot " << slot;
        }
    }
    // Speech is switched off again so later tests do not start with a speaker active.
    speech_active = other_speech_active = 0;
}

TEST_F(Services, TheBusyIconStartsAtItsFirstFrame) {
    // A stale frame of 17 shows that turning the icon on resets its animation to frame 0.
    busy_icon_frame.store(17);
    show_busy_icon();
    EXPECT_EQ(busy_icon_on.load(), 1u);
    EXPECT_EQ(busy_icon_frame.load(), 0);
    busy_icon_frame.store(5);
    show_busy_icon();  // already on: the animation goes on
    EXPECT_EQ(busy_icon_frame.load(), 5);
    hide_busy_icon();
    EXPECT_EQ(busy_icon_on.load(), 0u);
}

TEST_F(Services, EscapeInASequenceOpensTheMenuAndSaysWhetherToEnd) {
    menu_request = 1;
    // A pending Escape is dropped, and the call returns 0.
    EXPECT_EQ(clear_escape_key(), 0);
    EXPECT_EQ(menu_request, 0);

    // Engine memory is allocated around the calls to handle_escape_in_sequence and freed at the
    // end.
    allocate_engine_memory();
    room_width = 1024;
    room_height = 600;
    room_id = 1100;
    chapter_check_flag = 0;
    menu_request = 1;
    // With room 1100 and the chapter flag clear, Escape is consumed and false lets the sequence go
    // on.
    EXPECT_FALSE(handle_escape_in_sequence());
    EXPECT_EQ(menu_request, 0);
    // Room id 255, or a set chapter check flag, makes the handler return true, asking the sequence
    // to end.
    room_id = 255;
    EXPECT_TRUE(handle_escape_in_sequence());
    room_id = 1100;
    chapter_check_flag = 1;
    EXPECT_TRUE(handle_escape_in_sequence());
    chapter_check_flag = 0;
    free_engine_memory();
}

// The camera with the sound running: the listener goes where the view is.
class CameraSound : public test::SoundTest {};

TEST_F(CameraSound, TheListenerFollowsTheView) {
    start_sound_and_timer();
    ASSERT_TRUE(plat::headless::write_audio_to(dir_.path() + "/out.wav"));
    // x: 1300 − 512 = 788 at factor 1, clamped to 664; y: 300 − 200 = 100 at factor 0.5 gives 50.
    player_step.x = 1300;
    player_step.y = 300;
    scroll_anchor_x = 512;
    scroll_anchor_y = 200;
    scroll_factor_x = 1.0f;
    scroll_factor_y = 0.5f;
    scroll_min_x = scroll_min_y = 0;
    scroll_max_x = 664;
    scroll_max_y = 1000;
    update_camera();
    ASSERT_EQ(scroll_x, 664);
    ASSERT_EQ(scroll_y, 50);
    // An effect at (scroll_x + 512, scroll_max_y - scroll_y) sits on the
    // listener: full level and centred, the pattern exactly.
    ASSERT_EQ(play_effect(test::kPatternEffect, 1176.0f, 950.0f, 0.0f, 1.0f, 1), 0);
    ticks(2);
    plat::close_audio();
    forge::Frames out = recorded_frames(dir_.path() + "/out.wav");
    forge::Frames pattern = test::sound_pattern();
    // The output is stereo with interleaved frames: for the first 300 frames both left and right
    // must equal the pattern, showing no attenuation and no pan.
    ASSERT_GE(out.size(), 2u * 300);
    for (size_t f = 0; f < 300; ++f) {
        ASSERT_EQ(out[2 * f], pattern[f]) << f;
        ASSERT_EQ(out[2 * f + 1], pattern[f]) << f;
    }
}

// The sheet cell the pointer shows for the state around it.
struct PointerCase {
    const char* what;
    u8 mode;
    u8 exit_direction;
    i16 player_x;
    u8 inventory;
    u8 anim_frame;
    u8 held;
    // Index into the pointer sheet, 15 cells to a row, each 60 pixels square: cell 119 sits at x
    // 840, y 420.
    u16 cell;
};

TEST_F(Services, ThePointersCellFollowsItsModeAndAnimation) {
    // Frame 5 of take gives 2 + 61 + 56 = 119; frame 11 of mirrored look gives 12 + 61 + 126 =
    // 199; with an object in hand the cell is the mode itself, 40.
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
    // The pointer is at x 500 with no scroll, so a player at 100 is left of it and one at 900
    // right; hotspot 2 is the one whose exit direction the exit row sets.
    cursor_x = 500;
    cursor_y = 300;
    scroll_x = 0;
    cursor_hotspot = 2;
    for (const PointerCase& c : cases) {
        cursor_mode = c.mode;
        hotspot_exit_direction[2] = c.exit_direction;
        player_step.x = c.player_x;
        inventory_shown = c.inventory;
        cursor_anim_frame.store(c.anim_frame);
        held_object.store(c.held);
        draw_cursor();
        EXPECT_EQ(pointer_cell, c.cell) << c.what;
        EXPECT_EQ(pointer_cell_x, (c.cell % 15) * 60) << c.what;
        EXPECT_EQ(pointer_cell_y, (c.cell / 15) * 60) << c.what;
    }
    // While the animation is held the last cell stays; with an object in
    // hand the object's own pointer.
    held_object.store(0);
    // With the hold on, mode 3 does not change the cell: it stays at 40 from the last row.
    pointer_anim_hold.store(1);
    cursor_mode = 3;
    draw_cursor();
    EXPECT_EQ(pointer_cell, 40);
    // An object in hand overrides the hold: mode 41 shows cell 41.
    held_object.store(9);
    cursor_mode = 41;
    draw_cursor();
    EXPECT_EQ(pointer_cell, 41);
    pointer_anim_hold.store(0);
    held_object.store(0);
    inventory_shown = 0;
}

// The pointer drawn onto the screen and taken away again.
class PointerOnScreen : public test::EngineTest {
   protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A 16-bit 565 display, so each screen pixel is one u16 that expected_pixels converts.
        start_display("565");
        // Each sheet pixel encodes its column and row inside its 60-pixel cell, so a pixel on
        // screen tells which point of the cell was drawn there.
        u16* sheet = reinterpret_cast<u16*>(sheet_picture);
        for (int y = 0; y < kSheetHeight; ++y)
            for (int x = 0; x < kSheetWidth; ++x) sheet[y * kSheetWidth + x] = cell_pixel(x, y);
        // The sheet's top left pixel is the key colour, drawn as transparent in the corner test.
        sheet[0] = kKey;
        fill_sheet_surface();
        room_width = 1200;
        room_height = 600;
        // The view, the top band and the bottom band repeat with different periods and high bytes,
        // so a restored pixel shows which source it came from.
        for (int i = 0; i < 1200 * 600; ++i) room_view_picture[i] = static_cast<u16>(0x2000 + i % 977);
        for (int i = 0; i < 1024 * 84; ++i) top_band_buffer[i] = static_cast<u16>(0x4000 + i % 911);
        for (int i = 0; i < 1024 * 168; ++i) bottom_band_buffer[i] = static_cast<u16>(0x6000 + i % 887);
        scroll_x = 100;
        scroll_y = 0;
        cursor_mode = 0;
        held_object.store(0);
        cursor_anim_frame.store(0);
        clear_back_buffer(1);
        software_black = 1;
    }
    static constexpr u16 kKey = 0xF81F;
    static u16 cell_pixel(int x, int y) { return static_cast<u16>(0x0100 + (x % 60) + (y % 60) * 64); }
    std::vector<u8> pixel(u16 v) { return expected_pixels(&v, 1); }
    void point_at(u16 x, u16 y) {
        cursor_x = x;
        cursor_y = y;
        draw_cursor();
    }
};

TEST_F(PointerOnScreen, APointerAtTheCornerIsCutLikeTheScreen) {
    // The cell is drawn with its centre on the pointer, so at (10, 10) its top left would be at
    // −20: the screen's row 0, column 0 shows cell point (20, 20), and only 40 by 40 pixels are
    // drawn.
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
    // The cell's top left lands at row 730, column 990; the last screen pixel, row 767 column
    // 1023, shows cell point (33, 37).
    EXPECT_EQ(front_row(730, 990, 1), pixel(0));  // the sheet's key colour lets the screen show
    EXPECT_EQ(front_row(731, 991, 1), pixel(cell_pixel(1, 1)));
    EXPECT_EQ(front_row(767, 1023, 1), pixel(cell_pixel(33, 37)));
}

TEST_F(PointerOnScreen, ThePlaceLeftIsRestoredFromTheBandsAndTheView) {
    // The cell covers rows 50 to 109 and columns 470 to 529; row 60, column 480 is cell point (10,
    // 10).
    point_at(500, 80);  // rows 50-109: top band and view
    EXPECT_EQ(front_row(60, 480, 1), pixel(cell_pixel(10, 10)));
    point_at(500, 700);  // rows 670-729: view and bottom band
    // The first place shows what lies there again.
    EXPECT_EQ(front_row(60, 480, 1), pixel(top_band_buffer[60 * 1024 + 480]));
    // The view starts at screen row 84 and is read at column + scroll_x, here 500 + 100 = 600.
    EXPECT_EQ(front_row(90, 500, 1), pixel(room_view_picture[(90 - 84) * 1200 + 600]));
    point_at(200, 300);
    // The second place, rows 670 to 729, is restored when the pointer moves on; the bottom band
    // starts at screen row 684.
    EXPECT_EQ(front_row(680, 480, 1), pixel(room_view_picture[(680 - 84) * 1200 + 580]));
    EXPECT_EQ(front_row(700, 520, 1), pixel(bottom_band_buffer[(700 - 684) * 1024 + 520]));
    // Beyond the room's right edge the view shows black.
    room_width = 500;
    point_at(600, 300);
    point_at(100, 300);
    EXPECT_EQ(front_row(300, 600, 1), pixel(0));
}

TEST_F(PointerOnScreen, HidingThePointerTakesItOffTheScreen) {
    cursor_visible = 1;
    point_at(500, 300);
    // The pointer's own position shows the cell's centre, point (30, 30).
    EXPECT_EQ(front_row(300, 500, 1), pixel(cell_pixel(30, 30)));
    hide_cursor();
    EXPECT_EQ(front_row(300, 500, 1), pixel(room_view_picture[(300 - 84) * 1200 + 600]));
}

}  // namespace
