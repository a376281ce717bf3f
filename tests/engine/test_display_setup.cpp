/*
 * Tests how the engine picks and opens a display. The adapter value stored under GUIDS/VIDEO is
 * parsed into an AdapterId and mapped to a display index. A missing value runs the setup tool
 * once, and a bad value ends the game with a numbered error box. Further cases check the colour
 * depth chosen from a display's accepted modes and the details flag written back to byte 10 of
 * RESOURCE.000, as well as the 16-bit mask layout, gamma ramp capture and surface recreation.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>

#include "engine/archive.h"
#include "engine/display.h"
#include "engine/errors.h"
#include "engine/gamma.h"
#include "engine/memory.h"
#include "game/startup.h"
#include "platform/headless.h"
#include "tests/engine/engine_fixture.h"

namespace {

using test::EngineTest;

class DisplaySetup : public EngineTest {
   protected:
    // Reads the adapter value as the settings file now holds it; when the key is absent the
    // default "error" comes back, which the parser rejects.
    std::string ini_value() { return plat::ini_read("GUIDS", "VIDEO", "error"); }
    std::string error_box(int code) { return std::string("ERROR: ") + error_messages[code]; }
};

int tool_runs = 0;
// Setup tool double that picks the first display: it writes the all-zero adapter value, which
// display_index_for maps to display 0.
bool tool_writes_primary() {
    ++tool_runs;
    return plat::ini_write("GUIDS", "VIDEO", "{0,0,0,0,0,0,0,0,0,0,0}");
}
// Setup tool double that reports success yet writes nothing, so the value is still missing when it
// returns.
bool tool_writes_nothing() {
    ++tool_runs;
    return true;
}

// The text must be a brace, eleven comma-separated hex fields and a closing brace, with no sign,
// 0x prefix, space, empty field or trailing text. The limits are on the value, not the digit
// count: 00012 is five digits yet gives data2 0x12, while 0x10000 overflows data2 and 0x100
// overflows the last byte.
TEST(AdapterValue, ElevenHexadecimalFieldsWithinTheirWidths) {
    struct Case {
        const char* text;
        bool ok;
        u32 data1 = 0;
        u16 data2 = 0;
        u8 last = 0;
    } cases[] = {
        {"{0,0,0,0,0,0,0,0,0,0,0}", true},
        {"{1,0,0,0,0,0,0,0,0,0,0}", true, 1},
        {"{ffffffff,ffff,0,0,0,0,0,0,0,0,a}", true, 0xFFFFFFFF, 0xFFFF, 0x0A},
        {"{DEADBEEF,00012,0,0,0,0,0,0,0,0,FF}", true, 0xDEADBEEF, 0x12, 0xFF},
        {"{0,0,0,0,0,0,0,0,0,0}", false},
        {"{0,0,0,0,0,0,0,0,0,0,0,0}", false},
        {"{100000000,0,0,0,0,0,0,0,0,0,0}", false},
        {"{0,10000,0,0,0,0,0,0,0,0,0}", false},
        {"{0,0,0,0,0,0,0,0,0,0,100}", false},
        {"{0,0,0,0,0,0,0,0,0,0,0}x", false},
        {"0,0,0,0,0,0,0,0,0,0,0}", false},
        {"{0,0,0,,0,0,0,0,0,0,0}", false},
        {"{-1,0,0,0,0,0,0,0,0,0,0}", false},
        {"{0x1,0,0,0,0,0,0,0,0,0,0}", false},
        {"{ 0,0,0,0,0,0,0,0,0,0,0}", false},
        {"", false},
        {"error", false},
    };
    for (const Case& c : cases) {
        AdapterId id{};
        bool ok = parse_adapter_value(c.text, &id);
        EXPECT_EQ(ok, c.ok) << c.text;
        if (ok) {
            EXPECT_EQ(id.data1, c.data1) << c.text;
            EXPECT_EQ(id.data2, c.data2) << c.text;
            EXPECT_EQ(id.data4[7], c.last) << c.text;
        }
    }
}

// An id names display n when data1 is n and the other fields are zero, and only while n is below
// the count passed in. A stray nonzero byte gives -1, and data1 16 is refused even with 20
// displays.
TEST(AdapterValue, MapsBackToTheDisplayItNames) {
    AdapterId primary{}, second{}, stranger{};
    second.data1 = 2;
    stranger.data1 = 1;
    stranger.data4[3] = 7;
    EXPECT_EQ(display_index_for(primary, 1), 0);
    EXPECT_EQ(display_index_for(second, 3), 2);
    EXPECT_EQ(display_index_for(second, 2), -1);
    EXPECT_EQ(display_index_for(stranger, 5), -1);
    AdapterId seventeenth{};
    seventeenth.data1 = 16;
    EXPECT_EQ(display_index_for(seventeenth, 20), -1);
}

// With no value stored, init_display runs the tool, then reads the value it wrote and opens
// display 0.
TEST_F(DisplaySetup, AMissingValueStartsTheToolAndReadsWhatItWrote) {
    ASSERT_TRUE(allocate_engine_memory());
    tool_runs = 0;
    plat::headless::set_setup_tool_double(tool_writes_primary);
    EXPECT_EQ(init_display(), 0u);
    EXPECT_EQ(tool_runs, 1);
    EXPECT_EQ(plat::headless::opened_display(), 0);
    // Once the value is there the tool is not asked again.
    release_display();
    EXPECT_EQ(init_display(), 0u);
    EXPECT_EQ(tool_runs, 1);
}

// Through game_main, a tool that writes nothing is run once, and the start then returns 1 with
// error 10 as the last box.
TEST_F(DisplaySetup, StillMissingEndsTheGameWithError10) {
    write_data();
    tool_runs = 0;
    plat::headless::set_setup_tool_double(tool_writes_nothing);
    EXPECT_EQ(game_main(), 1);
    EXPECT_EQ(tool_runs, 1);
    ASSERT_FALSE(boxes().empty());
    EXPECT_EQ(boxes().back(), error_box(10));
}

// The first and last values fail to parse. The middle two parse, but with two displays index 2 is
// past the count and a nonzero last byte matches nothing. Each ends with error 3 and no display
// opened.
TEST_F(DisplaySetup, AValueThatIsMalformedOrNamesNoDisplayIsError3) {
    const char* values[] = {"{0,0,0}", "{2,0,0,0,0,0,0,0,0,0,0}", "{0,0,0,0,0,0,0,0,0,0,1}", "garbage"};
    for (const char* value : values) {
        plat::headless::clear_message_boxes();
        write_data();
        write_ini(value);
        plat::headless::set_displays({"Primary", "Second"});
        EXPECT_EQ(game_main(), 1) << value;
        ASSERT_FALSE(boxes().empty()) << value;
        EXPECT_EQ(boxes().back(), error_box(3)) << value;
        EXPECT_EQ(plat::headless::opened_display(), -1);
    }
}

TEST_F(DisplaySetup, TheValueChoosesTheDisplay) {
    ASSERT_TRUE(allocate_engine_memory());
    plat::headless::set_displays({"Primary", "Second", "Third"});
    write_ini("{2,0,0,0,0,0,0,0,0,0,0}");
    EXPECT_EQ(init_display(), 0u);
    EXPECT_EQ(plat::headless::opened_display(), 2);
}

// Runs the built helper at ZEF_ADAPTERPICK as the setup tool, with its choice set through
// ZEFARON2_ADAPTER_CHOICE.
TEST_F(DisplaySetup, TheRealToolIsStartedAndWaitedFor) {
    ASSERT_TRUE(allocate_engine_memory());
    plat::set_setup_tool_path(ZEF_ADAPTERPICK);
    setenv("ZEFARON2_ADAPTER_CHOICE", "cancel", 1);
    // A cancel makes init_display return kDisplayNoAdapter, and the settings file must not exist
    // afterwards.
    EXPECT_EQ(init_display(), kDisplayNoAdapter);
    struct stat st;
    EXPECT_NE(stat(plat::settings_path().c_str(), &st), 0) << "a cancel writes nothing";
    setenv("ZEFARON2_ADAPTER_CHOICE", "0", 1);
    EXPECT_EQ(init_display(), 0u);
    EXPECT_EQ(ini_value(), "{0,0,0,0,0,0,0,0,0,0,0}");
    unsetenv("ZEFARON2_ADAPTER_CHOICE");
}

// One depth case: the mode list for use_display, the details and possible flags put into both the
// head and the globals, then the expected depth, maximum depth, details flag and archive byte.
struct Probe {
    friend void PrintTo(const Probe& p, std::ostream* os) { *os << p.list; }
    const char* list;
    u8 hires;
    u8 hires_possible;
    u32 bpp, max_bpp;
    u8 hires_after;
    int byte10;  // -1: the head keeps its byte
};

class DepthProbe : public DisplaySetup, public ::testing::WithParamInterface<Probe> {};

// With details on, the depth is the first of 24 or 32 the display accepts, else 16;
// max_display_bpp is the deepest accepted mode. A display without 24 or 32 turns details off.
// Details 255 resolves to hires_possible when a deeper mode exists, else 0, and that result is
// written to byte 10; for example 255 with possible 1 on "565" leaves byte 0.
TEST_P(DepthProbe, ChoosesTheDepthFromWhatTheDisplayAccepts) {
    const Probe& p = GetParam();
    forge::ArchiveHead head;
    head.hires_details_enabled = p.hires;
    head.hires_possible = p.hires_possible;
    write_data(head);
    use_display(p.list);
    write_ini();
    ASSERT_TRUE(allocate_engine_memory());
    hires_details_enabled = p.hires;
    hires_possible = p.hires_possible;
    ASSERT_EQ(init_display(), 0u);
    EXPECT_EQ(display_bpp, p.bpp);
    EXPECT_EQ(max_display_bpp, p.max_bpp);
    EXPECT_EQ(hires_details_enabled, p.hires_after);
    EXPECT_EQ(plat::display_mode_bits(), p.bpp);
    std::vector<u8> archive = test::read_file(data("RESOURCE/RESOURCE.000"));
    EXPECT_EQ(archive[10], p.byte10 < 0 ? p.hires_possible : p.byte10);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DepthProbe,
    ::testing::Values(Probe{"565,24,32", 1, 1, 24, 24, 1, -1},  // deepest first: 24 before 32
                      Probe{"565,32", 0, 1, 16, 32, 0, -1},     // the 32-bit adapter, details off
                      Probe{"565,32", 1, 1, 32, 32, 1, -1},
                      Probe{"565", 1, 1, 16, 16, 0, -1},        // only 16 bits: details off
                      Probe{"565,24,32", 255, 0, 16, 24, 0, 0}, // never chosen: taken from the head
                      Probe{"565,24,32", 255, 1, 24, 24, 1, 1},
                      Probe{"565", 255, 1, 16, 16, 0, 0}),
    [](const ::testing::TestParamInfo<Probe>& info) {
        // Builds names such as d565_24_32_details255_possible0, turning commas to underscores
        // because gtest names allow only letters, digits and underscores.
        std::string name = info.param.list;
        for (char& c : name)
            if (c == ',') c = '_';
        return "d" + name + "_details" + std::to_string(info.param.hires) + "_possible" +
               std::to_string(info.param.hires_possible);
    });

// Only "555" sets rgb555 with red at bit 10; every other list, 24- and 32-bit included, gets the
// 565 masks. video_surface_type differs per list, while the video target spans rows 84 to 684.
TEST_F(DisplaySetup, TheLayoutOfSixteenBitsComesFromTheDisplay) {
    struct Case {
        const char* list;
        u8 rgb;
        u32 red, green;
        u8 shift;
        u32 video_type;
    } cases[] = {{"555", 1, 0x7C00, 0x03E0, 10, 9},
                 {"565", 0, 0xF800, 0x07E0, 11, 10},
                 {"24", 0, 0xF800, 0x07E0, 11, 1},
                 {"32", 0, 0xF800, 0x07E0, 11, 5}};
    for (const Case& c : cases) {
        release_display();
        start_display(c.list);
        EXPECT_EQ(rgb555, c.rgb) << c.list;
        EXPECT_EQ(red_mask, c.red) << c.list;
        EXPECT_EQ(green_mask, c.green) << c.list;
        EXPECT_EQ(blue_mask, 0x1Fu) << c.list;
        EXPECT_EQ(red_shift, c.shift) << c.list;
        EXPECT_EQ(video_surface_type, c.video_type) << c.list;
        EXPECT_EQ(video_target_rect.top, 84);
        EXPECT_EQ(video_target_rect.bottom, 684);
    }
}

// A display offering only 32 bits, with details off, has no 16-bit mode to use, so init_display
// returns kDisplayFailed and leaves display_ready 0.
TEST_F(DisplaySetup, ASixteenBitOnlyModeThatIsRefusedFailsTheSetUp) {
    use_display("32");
    write_ini();
    ASSERT_TRUE(allocate_engine_memory());
    hires_details_enabled = 0;
    EXPECT_EQ(init_display(), kDisplayFailed);
    EXPECT_EQ(display_ready, 0);
}

// With gamma, the start saves the display's ramp and builds an active ramp where entry i is i <<
// 8, for example 17 gives 4352.
TEST_F(DisplaySetup, GammaIsUsedWhenTheDisplayHasIt) {
    start_display("565,24,32", true);
    EXPECT_EQ(gamma_available, 1u);
    EXPECT_EQ(saved_gamma_ramp[0][255], 255 << 8);
    EXPECT_EQ(active_gamma_ramp[2][17], 17 << 8);
    release_display();
    start_display("565,24,32", false);
    EXPECT_EQ(gamma_available, 0u);
}

// recreate_display_surfaces remakes all four surfaces in the same 32-bit mode, and returns false
// once the display is gone.
TEST_F(DisplaySetup, SurfacesAreMadeAgainAfterTheyWereLost) {
    start_display("32");
    plat::Surface* old_front = primary_surface;
    EXPECT_TRUE(recreate_display_surfaces());
    EXPECT_NE(primary_surface, nullptr);
    EXPECT_NE(back_surface, nullptr);
    EXPECT_NE(sheet_surface, nullptr);
    EXPECT_NE(video_surface, nullptr);
    (void)old_front;
    EXPECT_EQ(plat::display_mode_bits(), 32u);
    plat::headless::set_display_gone(true);
    EXPECT_FALSE(recreate_display_surfaces());
    plat::headless::set_display_gone(false);
}

}  // namespace
