/*
 * Tests gamma and fades on the headless display. Brightness settings shift the active ramp, and
 * blocking and stepped fades move the shown ramp between that ramp and black. Without gamma, the
 * same calls black the screen in software and keep the same timing. Fades wait on the 10 ms tick
 * flag set by timer_callback, so the fixture runs the platform timer alongside each display. The
 * last cases check the dimmed pointer cells and the loading of a short pointer sheet.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/archive.h"
#include "engine/display.h"
#include "engine/gamma.h"
#include "engine/memory.h"
#include "engine/pixel_convert.h"
#include "engine/present.h"
#include "engine/timer.h"
#include "engine/window.h"
#include "game/archive_pictures.h"
#include "game/startup.h"
#include "platform/headless.h"
#include "tests/engine/engine_fixture.h"
#include "tools/forge/phrases.h"
#include "tools/forge/resource000.h"

namespace {

class Gamma : public test::EngineTest {
   protected:
    void start(bool gamma) {
        start_display("565,24,32", gamma);
        ASSERT_TRUE(plat::start_timer(timer_callback));
        // A fresh tick count: no tick is pending when a fade starts.
        tick_flag_10ms.store(1);
    }
    // The timer is stopped before the engine fixture's teardown, so no tick callback runs while it
    // tears down.
    void TearDown() override {
        plat::stop_timer();
        EngineTest::TearDown();
    }
    // The platform ramp holds 768 entries with red first, so indices below 256 are red.
    u16 shown_red(int i) {
        u16 ramp[768];
        plat::get_gamma_ramp(ramp);
        return ramp[i];
    }
};

// Called through fade_hook, it records red entry 255 of the current ramp so a test can see each
// fade step.
std::vector<u16> seen_red;
void record_ramp() { seen_red.push_back(current_gamma_ramp[0][255]); }

// Settings 50 to 52 give offset 0. Each entry becomes (i << 8) + offset * 326, clamped to
// 0..65280; for example setting 53 gives offset 2, and entry 10 becomes 2560 + 652 = 3212.
TEST_F(Gamma, BrightnessMovesTheWholeRamp) {
    start(true);
    struct Case {
        u8 setting;
        i32 offset;
    } cases[] = {{0, -100}, {49, -2}, {50, 0}, {51, 0}, {52, 0}, {53, 2}, {100, 96}};
    for (const Case& c : cases) {
        brightness_offset = brightness_offset_for(c.setting);
        ASSERT_EQ(brightness_offset, c.offset) << int(c.setting);
        apply_brightness();
        for (int ch = 0; ch < 3; ++ch)
            for (int i = 0; i < 256; ++i) {
                i32 v = (i << 8) + c.offset * 326;
                v = v < 0 ? 0 : (v > 65280 ? 65280 : v);
                ASSERT_EQ(active_gamma_ramp[ch][i], v) << int(c.setting) << " entry " << i;
            }
        EXPECT_EQ(shown_red(128), active_gamma_ramp[0][128]);
    }
    // 100 lifts by 31296 and stops at 65280; 0 lowers by 32600 and stops at 0.
    brightness_offset = 96;
    apply_brightness();
    EXPECT_EQ(active_gamma_ramp[1][10], 2560 + 31296);
    EXPECT_EQ(active_gamma_ramp[1][200], 65280);
    // The flicker ramps follow the brightness.
    EXPECT_EQ(flicker_ramps[0][1][10], (2560 + 31296) * 96 / 100);
    EXPECT_EQ(flicker_ramps[2][1][10], (2560 + 31296) * 88 / 100);
}

TEST_F(Gamma, WithoutGammaBrightnessDoesNothing) {
    start(false);
    brightness_offset = 96;
    apply_brightness();
    EXPECT_EQ(shown_red(100), 100 << 8);
}

// A blocking fade of n ticks moves the ramp in n equal steps and waits n + 1 ticks. fade_out
// leaves every entry 0, and fade_in ends equal to the active ramp.
TEST_F(Gamma, BlockingFadesStepTheRampAndLastTicksPlusOne) {
    start(true);
    seen_red.clear();
    fade_hook = record_ramp;
    u64 before = plat::tick_count();
    fade_out(5);
    EXPECT_EQ(plat::tick_count() - before, 6u);
    for (int i = 0; i < 768; ++i) ASSERT_EQ(current_gamma_ramp[i / 256][i % 256], 0);
    EXPECT_EQ(shown_red(255), 0);
    // 65280 / 5 = 13056 a step.
    std::vector<u16> steps;
    // The hook may see one step more than once, so repeats are collapsed before comparing.
    for (u16 v : seen_red)
        if (steps.empty() || steps.back() != v) steps.push_back(v);
    EXPECT_EQ(steps, (std::vector<u16>{65280, 52224, 39168, 26112, 13056, 0}));

    seen_red.clear();
    before = plat::tick_count();
    fade_in(4);
    EXPECT_EQ(plat::tick_count() - before, 5u);
    EXPECT_EQ(std::memcmp(current_gamma_ramp, active_gamma_ramp, sizeof active_gamma_ramp), 0);
    EXPECT_EQ(seen_red.front(), 0);
    EXPECT_EQ(seen_red.back(), 65280);
    fade_hook = nullptr;
}

// A length of 0 sets the end ramp at once. The blocking calls still wait one tick, and the stepped
// starts leave their active flag clear.
TEST_F(Gamma, AFadeOfNoTicksSetsItsEndAtOnce) {
    start(true);
    u64 before = plat::tick_count();
    fade_out(0);
    EXPECT_EQ(plat::tick_count() - before, 1u);
    EXPECT_EQ(shown_red(255), 0);
    fade_in(0);
    EXPECT_EQ(shown_red(255), 65280);
    start_fade_out(0);
    EXPECT_EQ(fade_out_active, 0u);
    EXPECT_EQ(shown_red(255), 0);
    start_fade_in(0);
    EXPECT_EQ(fade_in_active, 0u);
    EXPECT_EQ(shown_red(255), 65280);
}

// Without gamma, fade_out clears the front buffer and sets software_black to 0 after the same n +
// 1 ticks; fade_in, black_out and restore_gamma toggle the flag.
TEST_F(Gamma, WithoutGammaTheScreenIsBlackAtOnceAndTheWaitIsTheSame) {
    start(false);
    fill_sheet_surface();
    blit_panel_rect(0, 1024, 0, 599);
    std::memset(panel_picture, 0xFF, 1024 * 600 * 2);
    blit_panel_rect(0, 1024, 0, 599);
    present_frame();
    ASSERT_NE(front_row(300, 0, 4), std::vector<u8>(12, 0));
    u64 before = plat::tick_count();
    fade_out(3);
    EXPECT_EQ(plat::tick_count() - before, 4u);
    EXPECT_EQ(front_row(300, 0, 4), std::vector<u8>(12, 0));
    EXPECT_EQ(software_black, 0u);
    before = plat::tick_count();
    fade_in(3);
    EXPECT_EQ(plat::tick_count() - before, 4u);
    EXPECT_EQ(software_black, 1u);
    black_out();
    EXPECT_EQ(software_black, 0u);
    restore_gamma();
    EXPECT_EQ(software_black, 1u);
}

// Each step_fade_out advances the fade, and pump_frame lets one tick pass between steps, so a fade
// of 4 also spans 5 ticks. passes caps both loops so a stuck flag cannot hang the test.
TEST_F(Gamma, NonBlockingFadesStepOncePerTick) {
    start(true);
    start_fade_out(4);
    EXPECT_EQ(fade_out_active, 1u);
    u64 before = plat::tick_count();
    int passes = 0;
    while (fade_out_active && passes < 100) {
        step_fade_out();
        // Leaving before the pump keeps the tick count to the fade itself.
        if (!fade_out_active) break;
        pump_frame();
        ++passes;
    }
    EXPECT_EQ(shown_red(255), 0);
    EXPECT_EQ(plat::tick_count() - before, 5u);
    start_fade_in(2);
    EXPECT_EQ(shown_red(255), 0);
    while (fade_in_active && passes < 200) {
        step_fade_in();
        pump_frame();
        ++passes;
    }
    EXPECT_EQ(shown_red(255), 65280);
    EXPECT_EQ(fade_step_count, 2);
    // black_out and restore_gamma set the ramp at once.
    black_out();
    EXPECT_EQ(shown_red(255), 0);
    restore_gamma();
    EXPECT_EQ(shown_red(255), 65280);
}

// On a 15-cell-wide grid of 60-pixel cells, dim step s puts a copy of cell 3 at cell 75 + 14s + 3.
// Key-coloured pixels stay, and white is scaled by (30 - s) per channel as computed below; both
// 5-5-5 and 5-6-5 are checked.
TEST_F(Gamma, DimmedPointerCellsKeepTheirKeyColour) {
    for (int rgb = 0; rgb < 2; ++rgb) {
        rgb555 = static_cast<u8>(rgb);
        red_mask = rgb ? 0x7C00 : 0xF800;
        green_mask = rgb ? 0x03E0 : 0x07E0;
        red_shift = rgb ? 10 : 11;
        ASSERT_TRUE(engine_pool_base || allocate_engine_memory());
        u16* sheet = reinterpret_cast<u16*>(sheet_picture);
        const u16 key = 0xF81F, white = rgb ? 0x7FFF : 0xFFFF;
        sheet_key_colour = key;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 14 * 60; ++x) sheet[y * kSheetWidth + x] = (x + y) % 3 == 0 ? key : white;
        build_dimmed_pointer_cells();
        for (u32 s = 0; s <= 8; ++s) {
            int cell = 75 + 14 * s + 3;  // a copy of cell 3
            int cx = (cell % 15) * 60, cy = (cell / 15) * 60;
            u32 r = 31 * (30 - s) / 31, g = rgb ? 31 * (30 - s) / 31 : 63 * 2 * (30 - s) / 63;
            u16 dim = static_cast<u16>((r << red_shift) | (g << 5) | r);
            for (int y = 0; y < 60; ++y)
                for (int x = 0; x < 60; ++x) {
                    u16 expected = (x + 180 + y) % 3 == 0 ? key : dim;
                    ASSERT_EQ(sheet[(cy + y) * kSheetWidth + cx + x], expected) << "step " << s;
                }
        }
    }
}

}  // namespace

namespace {

// A chapter's sheet that is shorter than the sheet leaves nothing of the
// sheet loaded before it, and every pixel is converted to 5-5-5 once.
TEST_F(Gamma, AShortPointerSheetIsConvertedOnceAndLeavesNoOldPixels) {
    auto pixels_of = [](const forge::Bytes& b) {
        std::vector<u16> out(b.size() / 2);
        for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<u16>(b[2 * i] | (b[2 * i + 1] << 8));
        return out;
    };
    forge::Resource000 a;
    forge::add_engine_items(a, false);
    a.items[forge::item::kPointerSheets] = forge::pointer_sheet_item(1);
    forge::Bytes short_sheet = forge::pointer_sheet_item(2);
    // The second chapter's sheet keeps only 120 rows of 904 two-byte pixels.
    short_sheet.resize(904 * 2 * 120);
    a.items[forge::item::kPointerSheets + 1] = short_sheet;
    write_archive(a);
    ASSERT_TRUE(forge::write_file(data("RESOURCE/RESOURCE.003"),
                                  forge::build_phrase_table(forge::placeholder_phrases())));
    start_display("555");
    ASSERT_EQ(read_archive_head(), 1);
    // Chapter A's full sheet is loaded first, so any of its pixels left behind by chapter C's load
    // would show below.
    load_pointer_sheet_a();
    load_pointer_sheet_c();
    const u16* sheet = reinterpret_cast<const u16*>(sheet_picture);
    std::vector<u16> c = pixels_of(short_sheet);
    // The first cell row is the sheet as stored (the dimmed cells lie lower).
    for (int y = 0; y < 60; y += 7)
        for (int x = 0; x < 904; x += 5) ASSERT_EQ(sheet[y * 904 + x], rgb565_to_555(c[y * 904 + x])) << x << "," << y;
    // Past the short sheet and the dimmed cells: nothing of chapter A's sheet.
    for (int y = 120; y < 840; ++y)
        for (int x = 0; x < 904; ++x) {
            int cell = (y / 60) * 15 + x / 60;
            // Cells 75 to 200 hold the dimmed copies and are skipped; from row 120 down, every
            // other pixel must be 0.
            if (x < 900 && cell >= 75 && cell < 75 + 14 * 9) continue;
            ASSERT_EQ(sheet[y * 904 + x], 0) << x << "," << y;
        }
}

}  // namespace
