/*
 * Sets up a headless game for the menu tests. SetUp opens a trace file in the test directory.
 * start writes RESOURCE.000 and the sound archive, then brings up memory, the archive head, the
 * display, sound and the timer in that order, and fills a 1024x600 room view. TearDown stops the
 * timer and sound before closing the trace. trace and trace_lines read that file back for the
 * tests' expectations.
 */
#include "tests/shell/menu_fixture.h"

#include <cstring>
#include <sstream>

#include "engine/archive.h"
#include "engine/display.h"
#include "engine/memory.h"
#include "engine/sound.h"
#include "engine/timer.h"
#include "engine/trace.h"
#include "engine/view.h"
#include "game/startup.h"
#include "platform/headless.h"
#include "scene/cursor.h"
#include "scene/sprites.h"
#include "tools/forge/menu_graphics.h"
#include "tools/forge/sound.h"

namespace test {

void MenuTest::SetUp() {
    EngineTest::SetUp();
    // A fatal failure here ends SetUp, and the test body does not run.
    ASSERT_TRUE(trace_open((dir_ / "trace.txt").c_str()));
}

void MenuTest::TearDown() {
    // The timer goes first, so no timer callback runs after sound and the trace are shut down.
    plat::stop_timer();
    stop_sound();
    trace_close();
    EngineTest::TearDown();
}

void MenuTest::start(const char* display, const forge::ArchiveHead& head, u16 room_pixel) {
    forge::Resource000 archive;
    archive.head = head;
    forge::add_engine_items(archive, false);
    forge::add_menu_graphics_items(archive);
    write_data(archive);
    std::vector<forge::SoundEntry> general;
    forge::Bytes click = forge::build_wav_pcm(forge::make_tone(8000, 1, 800, 500.0f, 0.3f), 1, 8000, 8);
    // Ten copies of one click tone fill the first general sound entries before the menu's own
    // entries are appended.
    for (int k = 0; k < 10; ++k) general.push_back({0, click});
    forge::add_menu_sound_entries(general);
    ASSERT_TRUE(forge::write_file(data("RESOURCE/RESOURCE.S00"), forge::build_sound_archive(general)));

    use_display(display);
    write_ini();
    // Each later step needs the one before: the engine memory, then the head read from the archive
    // (which must return 1), then the display and its colour tables, and then sound.
    ASSERT_TRUE(allocate_engine_memory());
    ASSERT_EQ(read_archive_head(), 1);
    ASSERT_EQ(init_display(), 0u);
    build_blend_tables();
    build_grey_table();
    ASSERT_EQ(start_sound(), 1u);
    // The counters are reset before the timer starts calling timer_callback.
    reset_timer_counters();
    ASSERT_TRUE(plat::start_timer(timer_callback));

    room_width = 1024;
    room_height = 600;
    scroll_x = scroll_y = 0;
    // Every pixel of the view gets the same value, so any part the menu leaves uncovered shows
    // room_pixel.
    for (u32 i = 0; i < 1024u * 600u; ++i) room_view_picture[i] = room_pixel;
    sprite_pool = engine_pool_base;
    room_id = 8100;
    loaded_chapter = 1;
    hidden_cursor_x = 512;
    hidden_cursor_y = 400;
    show_cursor();
}

void MenuTest::script(const std::string& text) {
    std::string error;
    ASSERT_TRUE(plat::headless::load_script_text(text, &error)) << error;
}

std::string MenuTest::trace() const {
    auto bytes = read_file(dir_ / "trace.txt");
    return std::string(bytes.begin(), bytes.end());
}

std::vector<std::string> MenuTest::trace_lines(const std::vector<std::string>& prefixes) const {
    std::vector<std::string> out;
    std::istringstream in(trace());
    for (std::string line; std::getline(in, line);)
        for (const std::string& p : prefixes)
            if (line.rfind(p, 0) == 0) {
                out.push_back(line);
                break;
            }
    return out;
}

// The file is read afresh on every call, so tests can compare the archive before and after the
// menu.
std::vector<u8> MenuTest::archive_bytes() const { return read_file(data("RESOURCE/RESOURCE.000")); }

}  // namespace test
