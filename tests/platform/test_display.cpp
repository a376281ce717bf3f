/*
 * Tests the display layer through the headless backend. It covers parsing the depth list, opening
 * displays and modes, locking, flipping and blitting surfaces, lost surfaces, how the gamma ramp
 * changes what the screen shows, when a present happens, and PNG output. The Display fixture
 * restarts the platform with a chosen depth list, then opens display 0 with a front and back
 * buffer. Tests write pixels through lock and unlock, and read_screen returns what is shown as
 * 0x00RRGGBB in a buffer 1024 pixels wide. decode_png reads files back through libpng, so
 * write_png is checked by an independent reader.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <filesystem>

#include "platform/headless.h"
#include "platform/platform.h"
#include "tests/support/support.h"

namespace {

using test::HeadlessTest;

// Reads back a PNG through libpng and returns the pixels as 0x00RRGGBB;
// false when libpng finds the file damaged or it is not 8-bit RGB.
bool decode_png(const std::vector<u8>& file, int* w, int* h, std::vector<u32>* out) {
    png_image image;
    // The simplified libpng API needs a zeroed png_image with its version set before begin_read.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return false;
    // The format the header reported is saved first, because setting PNG_FORMAT_RGB makes libpng
    // convert any input, and the check for a file that really was 8-bit RGB needs the original
    // value.
    const bool rgb8 = image.format == PNG_FORMAT_RGB;
    image.format = PNG_FORMAT_RGB;
    // PNG_IMAGE_SIZE uses the requested RGB format, so the buffer holds width*height*3 bytes.
    std::vector<u8> raw(PNG_IMAGE_SIZE(image));
    // A row stride of 0 asks for packed rows. The image is freed on this path to false, after a
    // successful begin_read.
    if (!png_image_finish_read(&image, nullptr, raw.data(), 0, nullptr) || !rgb8) {
        png_image_free(&image);
        return false;
    }
    *w = static_cast<int>(image.width);
    *h = static_cast<int>(image.height);
    out->clear();
    // Each byte triple is packed as 0x00RRGGBB; for example, bytes 0x12, 0x34, 0x56 give 0x123456.
    // The i + 2 bound reads only whole triples.
    for (size_t i = 0; i + 2 < raw.size(); i += 3) out->push_back((u32(raw[i]) << 16) | (u32(raw[i + 1]) << 8) | raw[i + 2]);
    return true;
}

class Display : public HeadlessTest {
   protected:
    void restart(const char* list, bool gamma = true, std::string frames = {}) {
        // The running platform is shut down first, so start_platform begins from fresh state with
        // the new hardware.
        plat::shutdown();
        plat::Options o;
        std::string error;
        ASSERT_TRUE(plat::parse_display_list(list, &o.display, &error)) << error;
        // Gamma is set after parsing, because parse_display_list leaves the gamma field as it was
        // (the DisplayList test checks this).
        o.display.gamma = gamma;
        o.frames_dir = frames;
        start_platform(o);
    }
    // Opens display 0 at a depth with a front and back buffer.
    void open(u32 bits) {
        // The order is required: a mode change leaves earlier surfaces unusable, so the primary is
        // created after set_display_mode.
        ASSERT_TRUE(plat::open_display(0));
        ASSERT_TRUE(plat::set_display_mode(bits));
        ASSERT_EQ(plat::create_primary(&front, &back), plat::DisplayResult::Ok);
    }
    void fill(plat::Surface* s, u8 value) {
        u8* px = nullptr;
        u32 pitch = 0;
        ASSERT_EQ(plat::lock(s, &px, &pitch), plat::DisplayResult::Ok);
        // pitch * kScreenHeight covers the whole locked buffer, row padding included. This works
        // only for surfaces of screen height, such as the primaries.
        std::memset(px, value, static_cast<size_t>(pitch) * plat::kScreenHeight);
        plat::unlock(s);
    }
    u32 screen_pixel(int x, int y) {
        // The whole 1024x768 screen is read to fetch one pixel, with 1024 as the row length in
        // pixels.
        std::vector<u32> screen(1024 * 768);
        EXPECT_TRUE(plat::read_screen(screen.data(), 1024));
        return screen[y * 1024 + x];
    }
    plat::Surface* front = nullptr;
    plat::Surface* back = nullptr;
};

TEST(DisplayList, ParsesDepthsAndTheLayoutOfSixteenBits) {
    // A case holds the text and the expected flags. Cases that give only ok=false check that
    // parsing fails and leaves an error message.
    struct Case {
        const char* text;
        bool ok = false, d16 = false, d24 = false, d32 = false, l555 = false;
    } cases[] = {
        {"565,24,32", true, true, true, true, false}, {"555,32", true, true, false, true, true},
        {"24", true, false, true, false, false},       {"32,565", true, true, false, true, false},
        {"", false},                                   {"565,555", false},
        {"16", false},                                 {"565,,32", false},
        {"24,", false},                                {"565 ,32", false},
    };
    for (const Case& c : cases) {
        plat::DisplayHardware h;
        // Gamma starts false so the test can show that parsing does not reset it.
        h.gamma = false;
        std::string error;
        bool ok = plat::parse_display_list(c.text, &h, &error);
        EXPECT_EQ(ok, c.ok) << c.text;
        if (!ok) {
            EXPECT_FALSE(error.empty()) << c.text;
            continue;
        }
        EXPECT_EQ(h.depth16, c.d16) << c.text;
        EXPECT_EQ(h.depth24, c.d24) << c.text;
        EXPECT_EQ(h.depth32, c.d32) << c.text;
        EXPECT_EQ(h.layout555, c.l555) << c.text;
        EXPECT_FALSE(h.gamma) << "the gamma setting is kept";
    }
}

TEST_F(Display, ModesFollowTheHardwareAndDisplaysMustExist) {
    restart("555,32");
    // With two displays, index 2 is out of range, so open_display(2) fails.
    plat::headless::set_displays({"One", "Two"});
    EXPECT_EQ(plat::list_displays().size(), 2u);
    EXPECT_FALSE(plat::open_display(2));
    ASSERT_TRUE(plat::open_display(1));
    EXPECT_EQ(plat::headless::opened_display(), 1);
    // The hardware list "555,32" has no 24-bit depth, so mode 24 is refused. Mode 16 takes the
    // 5-5-5 layout, with red in 0x7C00 and green in 0x03E0.
    EXPECT_FALSE(plat::set_display_mode(24));
    ASSERT_TRUE(plat::set_display_mode(16));
    ASSERT_EQ(plat::create_primary(&front, &back), plat::DisplayResult::Ok);
    plat::PixelFormat f = plat::surface_format(front);
    EXPECT_EQ(f.bits_per_pixel, 16u);
    EXPECT_EQ(f.red_mask, 0x7C00u);
    EXPECT_EQ(f.green_mask, 0x03E0u);
    ASSERT_TRUE(plat::set_display_mode(32));
    // A new mode leaves the old surfaces behind.
    u8* px;
    u32 pitch;
    // After a mode change, locking the old front gives Failed, not Lost; it does not come back
    // through restore.
    EXPECT_EQ(plat::lock(front, &px, &pitch), plat::DisplayResult::Failed);
    ASSERT_EQ(plat::create_primary(&front, &back), plat::DisplayResult::Ok);
    EXPECT_EQ(plat::surface_format(back).red_mask, 0xFF0000u);
    ASSERT_EQ(plat::lock(back, &px, &pitch), plat::DisplayResult::Ok);
    // 1024 pixels at 4 bytes each need at least 4096 bytes per row.
    EXPECT_GE(pitch, 4096u);
    plat::unlock(back);
}

TEST_F(Display, FlipSwapsBuffersAndBlitHonoursTheKey) {
    open(16);
    fill(back, 0x11);
    fill(front, 0x22);
    u64 shown = plat::headless::present_count();
    // A flip swaps the contents and presents once: the front then holds the back's 0x11, and the
    // back holds the old 0x22.
    ASSERT_EQ(plat::flip(front), plat::DisplayResult::Ok);
    EXPECT_EQ(plat::headless::present_count(), shown + 1);
    u8* px;
    u32 pitch;
    ASSERT_EQ(plat::lock(front, &px, &pitch), plat::DisplayResult::Ok);
    EXPECT_EQ(px[0], 0x11);
    plat::unlock(front);
    ASSERT_EQ(plat::lock(back, &px, &pitch), plat::DisplayResult::Ok);
    EXPECT_EQ(px[0], 0x22);
    plat::unlock(back);

    plat::Surface* sheet = nullptr;
    ASSERT_EQ(plat::create_surface(4, 1, &sheet), plat::DisplayResult::Ok);
    ASSERT_EQ(plat::lock(sheet, &px, &pitch), plat::DisplayResult::Ok);
    // 0xF81F becomes the key colour, so a keyed blit skips entries 0 and 2 of this four-pixel
    // sheet.
    const u16 values[4] = {0xF81F, 0x1234, 0xF81F, 0xABCD};
    std::memcpy(px, values, sizeof values);
    plat::unlock(sheet);
    plat::set_key_colour(sheet, 0xF81F);
    ASSERT_EQ(plat::blit(back, 10, 5, sheet, 0, 0, 4, 1, true), plat::DisplayResult::Ok);
    ASSERT_EQ(plat::lock(back, &px, &pitch), plat::DisplayResult::Ok);
    u16 row[4];
    // Destination (10,5) at 2 bytes per pixel starts at byte 5*pitch + 20. Skipped pixels keep the
    // 0x22 fill, which reads as 0x2222.
    std::memcpy(row, px + 5 * pitch + 20, sizeof row);
    plat::unlock(back);
    EXPECT_EQ(row[0], 0x2222);
    EXPECT_EQ(row[1], 0x1234);
    EXPECT_EQ(row[2], 0x2222);
    EXPECT_EQ(row[3], 0xABCD);
    // Rectangles outside either surface are refused.
    EXPECT_EQ(plat::blit(back, 1022, 0, sheet, 0, 0, 4, 1, false), plat::DisplayResult::Failed);
    EXPECT_EQ(plat::blit(back, 0, 0, sheet, 1, 0, 4, 1, false), plat::DisplayResult::Failed);
}

TEST_F(Display, LostSurfacesComeBackAndAGoneDisplayFails) {
    open(24);
    u8* px;
    u32 pitch;
    // While surfaces are lost, lock and flip report Lost until restore_surfaces. Once the display
    // is gone, both report Failed and restore fails too.
    plat::headless::lose_surfaces();
    EXPECT_EQ(plat::lock(back, &px, &pitch), plat::DisplayResult::Lost);
    EXPECT_EQ(plat::flip(front), plat::DisplayResult::Lost);
    ASSERT_TRUE(plat::restore_surfaces());
    EXPECT_EQ(plat::lock(back, &px, &pitch), plat::DisplayResult::Ok);
    plat::unlock(back);
    plat::headless::set_display_gone(true);
    EXPECT_EQ(plat::lock(back, &px, &pitch), plat::DisplayResult::Failed);
    EXPECT_FALSE(plat::restore_surfaces());
    EXPECT_EQ(plat::flip(front), plat::DisplayResult::Failed);
}

TEST_F(Display, TheScreenShowsTheFrontBufferThroughTheRamp) {
    open(16);
    u8* px;
    u32 pitch;
    ASSERT_EQ(plat::lock(back, &px, &pitch), plat::DisplayResult::Ok);
    // In 5-6-5, 0xF800 is full red and 0x07E0 is full green; widened to 8 bits they become
    // 0xFF0000 and 0x00FF00.
    const u16 v[3] = {0xF800, 0x07E0, 0xFFFF};
    std::memcpy(px, v, sizeof v);
    plat::unlock(back);
    ASSERT_EQ(plat::flip(front), plat::DisplayResult::Ok);
    EXPECT_EQ(screen_pixel(0, 0), 0xFF0000u);
    EXPECT_EQ(screen_pixel(1, 0), 0x00FF00u);
    EXPECT_EQ(screen_pixel(2, 0), 0xFFFFFFu);

    // Every ramp change is shown at once: the fades never present themselves.
    u16 ramp[768];
    plat::get_gamma_ramp(ramp);
    // The ramp holds 256 red entries, then 256 green, then 256 blue, with each value in the high
    // byte. Here (i/2)<<8 halves red, so 0xFF shows as 0x7F.
    for (int i = 0; i < 256; ++i) ramp[i] = static_cast<u16>((i / 2) << 8);  // red at half
    u64 shown = plat::headless::present_count();
    plat::set_gamma_ramp(ramp);
    EXPECT_EQ(plat::headless::present_count(), shown + 1);
    EXPECT_EQ(screen_pixel(0, 0), 0x7F0000u);
    EXPECT_EQ(screen_pixel(2, 0), 0x7FFFFFu);
}

// With the identity ramp every pixel value shows as its channels widened by
// repeating their top bits, and a ramp off the identity in one entry only
// changes just the pixels that use it: the fast path and the ramp tables agree.
TEST_F(Display, EveryPixelValueShowsAlikeWithAndWithoutTheIdentityRamp) {
    struct Case {
        const char* list;
        u32 bits;
    } cases[] = {{"565", 16}, {"555", 16}, {"32", 32}, {"24", 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        restart(c.list);
        open(c.bits);
        // Only the "555" list uses the 5-5-5 layout; "565" and the 24- and 32-bit depths decode
        // differently.
        const bool l555 = std::string(c.list) == "555";
        const u32 bytes = c.bits / 8;
        u8* px;
        u32 pitch;
        ASSERT_EQ(plat::lock(front, &px, &pitch), plat::DisplayResult::Ok);
        // Every 16-bit value once; at 24 and 32 bits a spread of colours with a set pad byte.
        for (u32 i = 0; i < 65536; ++i) {
            // Values go into the first 64 rows, 1024 per row. At 24 and 32 bits a multiplier
            // spreads i across all bytes, and memcpy stores the low `bytes` bytes.
            const u32 v = c.bits == 16 ? i : i * 2654435761u;
            std::memcpy(px + (i / 1024) * pitch + (i % 1024) * bytes, &v, bytes);
        }
        plat::unlock(front);
        auto widened = [&](u32 i) -> u32 {
            // Only the low 24 bits are expected, so whatever is in the pad byte must not reach the
            // screen.
            if (c.bits != 16) return (i * 2654435761u) & 0xFFFFFF;
            // A 5-bit channel c widens to c<<3 | c>>2; for example, 31 gives 255 and 16 gives 132.
            // A 6-bit green g widens to g<<2 | g>>4, so 63 gives 255.
            const u32 r = l555 ? (i >> 10) & 31 : i >> 11, g = l555 ? (i >> 5) & 31 : (i >> 5) & 63, b = i & 31;
            const u32 g8 = l555 ? (g << 3 | g >> 2) : (g << 2 | g >> 4);
            return (r << 3 | r >> 2) << 16 | g8 << 8 | (b << 3 | b >> 2);
        };
        std::vector<u32> screen(1024 * 768);
        ASSERT_TRUE(plat::read_screen(screen.data(), 1024));
        for (u32 i = 0; i < 65536; ++i) ASSERT_EQ(screen[i], widened(i)) << i;
        u16 ramp[768];
        plat::get_gamma_ramp(ramp);
        // Entry 512 is blue 0. Each pixel whose blue byte is 0 must then gain 1, and every other
        // pixel must stay the same.
        ramp[512] = 1 << 8;  // blue 0 shows as 1
        plat::set_gamma_ramp(ramp);
        ASSERT_TRUE(plat::read_screen(screen.data(), 1024));
        for (u32 i = 0; i < 65536; ++i) {
            const u32 want = widened(i);
            ASSERT_EQ(screen[i], (want & 0xFF) == 0 ? want | 1 : want) << i;
        }
    }
}

TEST_F(Display, FrontBufferWritesAreShownBeforeTheProgramWaits) {
    open(32);
    plat::Surface* cell = nullptr;
    ASSERT_EQ(plat::create_surface(2, 2, &cell), plat::DisplayResult::Ok);
    u64 shown = plat::headless::present_count();
    // A blit onto the front buffer does not present at once. The sleep that follows presents it,
    // once.
    ASSERT_EQ(plat::blit(front, 0, 0, cell, 0, 0, 2, 2, false), plat::DisplayResult::Ok);
    EXPECT_EQ(plat::headless::present_count(), shown);
    plat::sleep_ms(10);
    EXPECT_EQ(plat::headless::present_count(), shown + 1);
    u64 seen = 0;
    // A wait with no front-buffer change since the last present does not present again.
    plat::wait_tick_or_input(&seen);  // nothing changed since: no second showing
    EXPECT_EQ(plat::headless::present_count(), shown + 1);
    u8* px;
    u32 pitch;
    // Locking the front counts as a change even with nothing written, so the next wait presents.
    ASSERT_EQ(plat::lock(front, &px, &pitch), plat::DisplayResult::Ok);
    plat::unlock(front);
    plat::wait_tick_or_input(&seen);
    EXPECT_EQ(plat::headless::present_count(), shown + 2);
}

TEST_F(Display, WithoutGammaTheRampStaysAsItIs) {
    restart("565,24,32", false);
    open(24);
    // With gamma off, setting an all-zero ramp is ignored, and reading it back still gives the
    // identity, where entry 255 is 255<<8.
    EXPECT_FALSE(plat::gamma_supported());
    u16 ramp[768] = {};
    plat::set_gamma_ramp(ramp);
    plat::get_gamma_ramp(ramp);
    EXPECT_EQ(ramp[255], 255 << 8);
    u8* px;
    u32 pitch;
    ASSERT_EQ(plat::lock(front, &px, &pitch), plat::DisplayResult::Ok);
    // At 24 bits the bytes in memory run blue, green, red, so the pixel reads back as 0x302010.
    px[0] = 0x10;  // blue
    px[1] = 0x20;  // green
    px[2] = 0x30;  // red
    plat::unlock(front);
    EXPECT_EQ(screen_pixel(0, 0), 0x302010u);
}

TEST(Png, WritesAPictureThatReadsBack) {
    test::TempDir dir;
    // Larger than one of libpng's compression buffers, with a pitch wider than a row.
    const int w = 300, h = 250, pitch = 320;
    std::vector<u32> pixels(pitch * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) pixels[y * pitch + x] = static_cast<u32>((x * 7) << 16 | (y * 3) << 8 | (x ^ y)) & 0xFFFFFF;
    ASSERT_TRUE(plat::write_png(dir / "p.png", w, h, pixels.data(), pitch));
    int rw = 0, rh = 0;
    std::vector<u32> back;
    ASSERT_TRUE(decode_png(test::read_file(dir / "p.png"), &rw, &rh, &back));
    ASSERT_EQ(rw, w);
    ASSERT_EQ(rh, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) ASSERT_EQ(back[y * w + x], pixels[y * pitch + x]) << x << "," << y;
    // A missing folder makes write_png fail; it does not create the folder.
    EXPECT_FALSE(plat::write_png(dir / "missing/p.png", w, h, pixels.data(), pitch));
}

TEST_F(Display, FramesAndShotsAreWrittenAsPngs) {
    // With a frames folder set, each flip writes a numbered frame_NNNNNN.png file, starting from
    // 000000.
    restart("565,24,32", true, dir_ / "frames");
    open(16);
    // A 0xFF fill at 16 bits is white, so pixel 500 of the first row decodes as 0xFFFFFF.
    fill(back, 0xFF);
    ASSERT_EQ(plat::flip(front), plat::DisplayResult::Ok);
    EXPECT_EQ(plat::headless::frames_written(), 1u);
    std::string shot = dir_ / "shot.png";
    std::string error;
    // The script takes the shot after two ticks, which is why exactly two ticks are advanced
    // before reading.
    ASSERT_TRUE(plat::headless::load_script_text("wait 2\nshot " + shot + "\n", &error)) << error;
    plat::headless::advance_ticks(2);
    int w = 0, h = 0;
    std::vector<u32> picture;
    ASSERT_TRUE(decode_png(test::read_file(dir_ / "frames/frame_000000.png"), &w, &h, &picture));
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 768);
    EXPECT_EQ(picture[500], 0xFFFFFFu);
    ASSERT_TRUE(decode_png(test::read_file(shot), &w, &h, &picture));
    EXPECT_EQ(picture[0], 0xFFFFFFu);
}

TEST_F(Display, ChoicesComeFromTheEnvironmentWithoutAWindow) {
    std::vector<std::string> names = {"A", "B"};
    std::string why;
    unsetenv("ZEFARON2_ADAPTER_CHOICE");
    // Without the variable, -2 comes back along with a reason.
    EXPECT_EQ(plat::choose_from_list("c", "t", names, &why), -2);
    EXPECT_FALSE(why.empty());
    struct Case {
        const char* value;
        int result;
    } cases[] = {{"1", 1}, {"0", 0}, {"cancel", -1}, {"2", -2}, {"x", -2}, {"-1", -2}};
    for (const Case& c : cases) {
        setenv("ZEFARON2_ADAPTER_CHOICE", c.value, 1);
        EXPECT_EQ(plat::choose_from_list("c", "t", names, &why), c.result) << c.value;
    }
    // The variable is cleared again so that later tests do not see a choice.
    unsetenv("ZEFARON2_ADAPTER_CHOICE");
}

}  // namespace
