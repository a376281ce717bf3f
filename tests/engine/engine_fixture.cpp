/*
 * Gives the engine tests a headless game. The data writers use the forge to build the archive,
 * phrase table, general sound archive and start-up video into the test's data folder.
 * start_display restarts the platform with a display list, writes the INI, allocates engine memory
 * once and initialises the display. The row readers copy raw bytes off the back or primary
 * surface, and expected_pixels turns 5-6-5 values into the same byte layout for comparison.
 * TearDown undoes the display and memory before the headless base's own teardown.
 */
#include "tests/engine/engine_fixture.h"

#include "tools/forge/sound.h"

#include "engine/archive.h"
#include "engine/display.h"
#include "engine/memory.h"
#include "tools/forge/phrases.h"
#include "tools/forge/video.h"

namespace test {

// Runs in the reverse of start_display's order: display first, then engine memory, then the
// headless base.
void EngineTest::TearDown() {
    release_display();
    free_engine_memory();
    HeadlessTest::TearDown();
}

void EngineTest::write_archive(const forge::Resource000& archive) {
    ASSERT_TRUE(forge::write_file(data("RESOURCE/RESOURCE.000"), forge::build_resource000(archive)));
}

void EngineTest::write_data(const forge::ArchiveHead& head) {
    forge::Resource000 archive;
    archive.head = head;
    forge::add_engine_items(archive, false);
    write_data(archive);
}

void EngineTest::write_data(const forge::Resource000& archive) {
    write_archive(archive);
    ASSERT_TRUE(forge::write_file(data("RESOURCE/RESOURCE.003"),
                                  forge::build_phrase_table(forge::placeholder_phrases())));
    // The general sound archive that start-up opens (its first two entries
    // are the interface samples loaded at once).
    forge::Bytes click = forge::build_wav_pcm(forge::make_tone(8000, 1, 800, 500.0f, 0.3f), 1, 8000, 8);
    ASSERT_TRUE(forge::write_file(data("RESOURCE/RESOURCE.S00"), forge::build_sound_archive({{0, click}, {0, click}})));
    // The start-up video, small: its 264 numbered frames at 160 x 112.
    forge::VideoPlan video = forge::numbered_video_plan();
    video.width = 160;
    video.height = 112;
    ASSERT_TRUE(forge::write_file(data("DATAV/DATAVI02.001"), forge::build_numbered_video(video, 264)));
}

void EngineTest::write_ini(const char* value) { ASSERT_TRUE(plat::ini_write("GUIDS", "VIDEO", value)); }

// A fatal assertion here leaves only this helper, so the calling test goes on after a failed
// parse. Shutting the platform down first lets start_platform take the new options.
void EngineTest::use_display(const char* list, bool gamma) {
    plat::shutdown();
    plat::Options o;
    std::string error;
    ASSERT_TRUE(plat::parse_display_list(list, &o.display, &error)) << error;
    o.display.gamma = gamma;
    start_platform(o);
}

void EngineTest::start_display(const char* list, bool gamma, u8 hires) {
    use_display(list, gamma);
    write_ini();
    // Allocated only when no pool exists yet, so a second start_display in one test reuses the
    // same memory.
    if (!engine_pool_base) {
        ASSERT_TRUE(allocate_engine_memory());
    }
    // Set before init_display so that the display set-up sees it.
    hires_details_enabled = hires;
    ASSERT_EQ(init_display(), 0u);
}

namespace {
std::vector<u8> surface_row(plat::Surface* s, int y, int x, int count) {
    u8* px = nullptr;
    u32 pitch = 0;
    std::vector<u8> out;
    // A surface that cannot be locked yields an empty row, which fails any comparison with
    // expected bytes.
    if (plat::lock(s, &px, &pitch) != plat::DisplayResult::Ok) return out;
    u32 bytes = display_bpp / 8;
    out.assign(px + y * pitch + x * bytes, px + y * pitch + (x + count) * bytes);
    plat::unlock(s);
    return out;
}
}  // namespace

std::vector<u8> EngineTest::back_row(int y, int x, int count) { return surface_row(back_surface, y, x, count); }
std::vector<u8> EngineTest::front_row(int y, int x, int count) { return surface_row(primary_surface, y, x, count); }

// At 16 bpp each value is copied low byte first. At other depths each field is widened to 8 bits,
// low field first: 0xF800 gives 0, 0, 248, plus a 0 pad byte at 32 bpp.
std::vector<u8> EngineTest::expected_pixels(const u16* pixels, int count) {
    std::vector<u8> out;
    for (int i = 0; i < count; ++i) {
        u16 v = pixels[i];
        if (display_bpp == 16) {
            out.push_back(static_cast<u8>(v));
            out.push_back(static_cast<u8>(v >> 8));
            continue;
        }
        out.push_back(static_cast<u8>((v & 31) * 8));
        out.push_back(static_cast<u8>(((v >> 5) & 63) * 4));
        out.push_back(static_cast<u8>((v >> 11) * 8));
        if (display_bpp == 32) out.push_back(0);
    }
    return out;
}

}  // namespace test
