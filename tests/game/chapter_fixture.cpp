/*
 * Sets up a partially or fully installed engine for the chapter tests and drives it through a test
 * timer. The fixture's state lives in file-scope variables because the timer and the scheduled
 * actions take plain function pointers. test_tick wraps the engine's timer_callback: it counts
 * ticks, runs the actions due at that tick, records each change of installed_chapter, and posts
 * Space or Close once the awaited chapter is installed. SetUp resets that state for each test.
 * start then writes the archive and voice archive, restarts the platform with the chosen display,
 * and brings the engine up before the timer begins.
 */
#include "tests/game/chapter_fixture.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "engine/archive.h"
#include "engine/display.h"
#include "engine/gamma.h"
#include "engine/memory.h"
#include "engine/sound.h"
#include "engine/timer.h"
#include "engine/window.h"
#include "game/archive_pictures.h"
#include "game/chapter_data.h"
#include "game/startup.h"
#include "scene/sprites.h"
#include "tools/forge/disc.h"
#include "tools/forge/pictures.h"
#include "tools/forge/sound.h"

namespace test {

namespace {

// Ticks since start began the timer; the first tick makes it 1.
u64 tick_count_now = 0;
// 0 means no chapter is awaited, so chapter 0 itself can never trigger the key.
u8 space_chapter = 0;
bool space_sent = false;
bool close_instead = false;  // the end panel is left by closing the window
// An action runs on the tick whose count equals `tick`; several may share a tick and then run in
// the order added.
struct TimedAction {
    u64 tick;
    void (*fn)();
};
std::vector<TimedAction> actions;
std::vector<u8> history;

void test_tick() {
    // The engine's tick runs first, so actions and the chapter check see the state it left.
    timer_callback();
    ++tick_count_now;
    for (const TimedAction& a : actions)
        if (a.tick == tick_count_now) a.fn();
    // Appends only on a change; the first tick always records the starting value.
    if (history.empty() || history.back() != installed_chapter) history.push_back(installed_chapter);
    if (space_chapter && !space_sent && installed_chapter == space_chapter) {
        plat::Message m;
        if (close_instead) {
            m.type = plat::MsgType::Close;
        } else {
            m.type = plat::MsgType::KeyDown;
            m.key = plat::Key::Space;
        }
        plat::post_message(m);
        // The message is posted only once; press_space_when_installed arms it again.
        space_sent = true;
    }
}

// A voice archive with one entry, number 0: a PCM WAV of a forge tone at the given pitch.
forge::Bytes tone_archive(f32 hz) {
    forge::Frames tone = forge::make_tone(8000, 1, 400, hz, 0.3f);
    return forge::build_sound_archive({{0, forge::build_wav_pcm(tone, 1, 8000, 8)}});
}

// Turns Windows-style separators into '/', so "RESOURCE\\RESOURCE.000" becomes
// "RESOURCE/RESOURCE.000" under the host data folder.
std::string local(const std::string& relative) {
    std::string s = relative;
    for (char& c : s)
        if (c == '\\') c = '/';
    return s;
}

}  // namespace

// The file-scope state outlives each test, so every test starts from no ticks, no actions and no
// pending key.
void ChapterTest::SetUp() {
    EngineTest::SetUp();
    tick_count_now = 0;
    space_chapter = 0;
    space_sent = false;
    close_instead = false;
    actions.clear();
    history.clear();
}

void ChapterTest::TearDown() {
    // The timer stops first, so test_tick no longer runs while the base fixture tears down.
    plat::stop_timer();
    EngineTest::TearDown();
}

void ChapterTest::start(const forge::ArchiveHead& head, const char* display) {
    forge::Resource000 archive;
    archive.head = head;
    forge::add_engine_items(archive, false);
    // Chapters 2 to 6 get their background item at kChapterBackgrounds + chapter - 1.
    for (int chapter = 2; chapter <= 6; ++chapter)
        archive.items[forge::item::kChapterBackgrounds + chapter - 1] = forge::chapter_background_item(chapter);
    write_data(archive);
    ASSERT_TRUE(forge::write_file(data("DATAA/DATAAA.000"), tone_archive(600.0f)));

    // The platform is shut down and started again so the display list and tick limit parsed below
    // take effect.
    plat::shutdown();
    plat::Options o;
    std::string error;
    ASSERT_TRUE(plat::parse_display_list(display, &o.display, &error)) << error;
    // A safety net: a test that waits for ever closes the window instead.
    o.max_ticks = 100000;
    start_platform(o);
    write_ini();
    ASSERT_TRUE(allocate_engine_memory());
    hires_details_enabled = 1;
    // The display comes up before the head is read. install_type is then copied from the head
    // given here, not from what was read.
    ASSERT_EQ(init_display(), 0u);
    ASSERT_EQ(read_archive_head(), 1);
    install_type = head.install_type;
    build_blend_tables();
    load_busy_icon_sheet();
    ASSERT_EQ(start_sound(), 1u);
    app_active.store(1);
    // The disc folder becomes the install source; snprintf truncates a path longer than the
    // buffer.
    std::snprintf(install_source_path, sizeof install_source_path, "%s", disc().c_str());
    // 64 GiB free, so space checks pass unless a test lowers this value.
    plat::headless::set_free_disk_bytes(u64(64) << 30);
    // The timer starts last, so the first tick sees a fully started engine.
    ASSERT_TRUE(plat::start_timer(test_tick));
}

void ChapterTest::write_disc(u8 chapter, u32 filler) {
    std::string error;
    ASSERT_TRUE(forge::write_disc_chapter(disc(), chapter, filler, &error)) << error;
}

void ChapterTest::install_in_data(u8 chapter, u32 filler) {
    std::string error;
    ASSERT_TRUE(forge::write_disc_chapter(data_root(), chapter, filler, &error)) << error;
}

bool ChapterTest::data_has(const std::string& relative) const {
    struct stat st;
    return stat(data(local(relative)).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::vector<u8> ChapterTest::data_bytes(const std::string& relative) const { return read_file(data(local(relative))); }

std::vector<u8> ChapterTest::disc_bytes(const std::string& relative) const {
    return read_file(forge::disc_path(disc(), relative));
}

int ChapterTest::temp_files() const {
    int count = 0;
    for (const char* folder : {"RESOURCE", "DATAV"}) {
        DIR* dir = opendir(data(folder).c_str());
        // A missing folder counts no files.
        if (!dir) continue;
        while (dirent* e = readdir(dir)) {
            size_t n = std::strlen(e->d_name);
            // The name must be longer than ".TMP" itself, and the test is case-sensitive. Folders
            // are listed too, so a folder named with .TMP also counts.
            if (n > 4 && std::strcmp(e->d_name + n - 4, ".TMP") == 0) ++count;
        }
        closedir(dir);
    }
    return count;
}

u8 ChapterTest::head_byte(int index) const {
    u8 head[16] = {};
    FILE* f = std::fopen(data("RESOURCE/RESOURCE.000").c_str(), "rb");
    size_t got = f ? std::fread(head, 1, sizeof head, f) : 0;
    if (f) std::fclose(f);
    // When the file is missing or shorter than index + 1 bytes, 0xEE comes back, so a missing head
    // cannot pass for a stored 0.
    return got > static_cast<size_t>(index) ? head[index] : 0xEE;
}

void ChapterTest::press_space_when_installed(u8 chapter) {
    space_chapter = chapter;
    // Clearing close_instead makes a later press undo an earlier close request.
    space_sent = false;
    close_instead = false;
}

void ChapterTest::close_window_when_installed(u8 chapter) {
    press_space_when_installed(chapter);
    // Set after the call, because press_space_when_installed clears it.
    close_instead = true;
}

// Actions stay in the list until the next SetUp clears it.
void ChapterTest::at_tick(u64 tick, void (*fn)()) { actions.push_back({tick, fn}); }

const std::vector<u8>& ChapterTest::installed_chapter_history() { return history; }

u64 ChapterTest::ticks() { return tick_count_now; }

}  // namespace test
