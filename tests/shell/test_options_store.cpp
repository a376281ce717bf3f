// Storing the options in the head of RESOURCE.000 and the display probe's
// byte 10: checked writes in place that change nothing else, nothing written
// when the bytes already hold the values, failures reported (a data folder
// that takes no write, a write that fails or reads back wrong). Also the
// sound calls the options screen brings: starting an opened sound stream and
// turning the music off and on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "engine/archive.h"
#include "engine/display.h"
#include "engine/memory.h"
#include "engine/sound.h"
#include "media/audio/mixer.h"
#include "platform/headless.h"
#include "shell/options.h"
#include "tests/shell/menu_fixture.h"

namespace {

// The write the head updates go through, counted, and made to fail or to
// write other bytes when a test asks.
int writes = 0;
enum class Fault { None, Short, Wrong } fault = Fault::None;
size_t counting_write(const void* bytes, size_t size, size_t count, FILE* f) {
    ++writes;
    if (fault == Fault::Short && writes == 1) return 0;
    if (fault == Fault::Wrong && writes == 1) {
        std::vector<u8> other(static_cast<const u8*>(bytes), static_cast<const u8*>(bytes) + size * count);
        for (u8& b : other) b ^= 0x5A;
        return std::fwrite(other.data(), size, count, f);
    }
    return std::fwrite(bytes, size, count, f);
}

class OptionsStore : public test::MenuTest {
   protected:
    void SetUp() override {
        MenuTest::SetUp();
        writes = 0;
        fault = Fault::None;
        plat::head_bytes_write = counting_write;
    }
    void TearDown() override {
        plat::head_bytes_write = std::fwrite;
        plat::headless::set_data_read_only(false);
        unsetenv("XDG_DATA_HOME");
        MenuTest::TearDown();
    }
    // A data folder that takes no write, with a state folder that cannot be
    // made either (its place lies below a file).
    void make_unwritable() {
        ASSERT_TRUE(forge::write_text(dir_ / "not-a-folder", "x"));
        setenv("XDG_DATA_HOME", (dir_ / "not-a-folder/state").c_str(), 1);
        plat::headless::set_data_read_only(true);
    }
    void set_options(u8 music, u8 subtitles, u8 antialias, u8 hires, u8 sound3d, u8 volume, u8 brightness) {
        music_enabled = music;
        subtitle_setting = subtitles;
        antialias_enabled = antialias;
        hires_details_enabled = hires;
        sound_3d_enabled = sound3d;
        volume_setting = volume;
        brightness_setting = brightness;
    }
};

TEST_F(OptionsStore, ChangesExactlyHeadBytes3To9InTheirOrder) {
    start();
    std::vector<u8> before = archive_bytes();
    set_options(0, 0, 0, 1, 0, 33, 44);
    EXPECT_TRUE(store_options());
    std::vector<u8> after = archive_bytes();
    ASSERT_EQ(after.size(), before.size());
    const u8 expected[7] = {0, 0, 0, 1, 0, 33, 44};
    for (size_t i = 0; i < after.size(); ++i) {
        if (i >= 3 && i <= 9)
            EXPECT_EQ(after[i], expected[i - 3]) << "byte " << i;
        else if (after[i] != before[i])
            ADD_FAILURE() << "byte " << i << " changed";
    }
    EXPECT_EQ(writes, 1) << "one write";
    EXPECT_EQ(trace_lines({"options "}), std::vector<std::string>{"options stored"});
}

TEST_F(OptionsStore, IdenticalValuesWriteNothing) {
    start();
    std::vector<u8> before = archive_bytes();
    set_options(before[3], before[4], before[5], before[6], before[7], before[8], before[9]);
    EXPECT_TRUE(store_options());
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(archive_bytes(), before);
}

TEST_F(OptionsStore, FailuresAreReportedAndLeaveTheFileAsItWas) {
    struct Case {
        const char* name;
        Fault fault;
        bool unwritable;
        const char* reason;
    } cases[] = {
        {"a data folder that takes no write", Fault::None, true, "options not stored: the state folder"},
        {"a write that fails", Fault::Short, false, "options not stored: cannot be written"},
        {"a write that reads back wrong", Fault::Wrong, false, "options not stored: reads back wrong"},
    };
    start();
    std::vector<u8> before = archive_bytes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writes = 0;
        fault = c.fault;
        if (c.unwritable) make_unwritable();
        set_options(before[3] ^ 1, before[4], before[5], before[6], before[7], 12, 34);
        EXPECT_FALSE(store_options());
        EXPECT_EQ(archive_bytes(), before);
        auto lines = trace_lines({"options "});
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back().rfind(c.reason, 0), 0u) << lines.back();
        EXPECT_TRUE(boxes().empty()) << "no file-not-found box";
        plat::headless::set_data_read_only(false);
        unsetenv("XDG_DATA_HOME");
    }
}

TEST_F(OptionsStore, AReadOnlyDataFolderKeepsTheOptionsInTheStateFolder) {
    start();
    std::vector<u8> before = archive_bytes();
    setenv("XDG_DATA_HOME", (dir_ / "state").c_str(), 1);
    plat::headless::set_data_read_only(true);
    set_options(0, 1, 1, 1, 1, 20, 30);
    EXPECT_TRUE(store_options());
    EXPECT_EQ(archive_bytes(), before);
    volume_setting = 0;
    ASSERT_EQ(read_archive_head(), 1);
    EXPECT_EQ(volume_setting, 20);
    EXPECT_EQ(brightness_setting, 30);
}

// While head byte 6 is 255 the probe puts its value into byte 10: only when
// it differs from the file's, and nothing else.
TEST_F(OptionsStore, TheDisplayProbeWritesByte10OnlyWhenItDiffers) {
    forge::ArchiveHead head;
    head.hires_details_enabled = 255;
    head.hires_possible = 1;
    start("565", head);  // a 16-bit display: the probe's value is 0
    std::vector<u8> first = archive_bytes();
    EXPECT_EQ(first[10], 0);
    EXPECT_EQ(first[6], 255);
    EXPECT_EQ(writes, 1);

    // The second start finds 0 there: nothing is written.
    release_display();
    writes = 0;
    ASSERT_EQ(read_archive_head(), 1);
    ASSERT_EQ(init_display(), 0u);
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(archive_bytes(), first);
}

TEST_F(OptionsStore, TheDisplayProbeReportsAByte10ItCannotStore) {
    forge::ArchiveHead head;
    head.hires_details_enabled = 255;
    head.hires_possible = 1;
    start("565,24,32", head);  // the value agrees: nothing written
    std::vector<u8> before = archive_bytes();
    release_display();
    make_unwritable();
    plat::shutdown();
    use_display("565");
    ASSERT_EQ(read_archive_head(), 1);
    ASSERT_EQ(init_display(), 0u) << "the game goes on";
    EXPECT_EQ(hires_details_enabled, 0);
    EXPECT_EQ(archive_bytes(), before);
    EXPECT_EQ(trace_lines({"display probe: byte 10"}).size(), 1u) << trace();
}

TEST_F(OptionsStore, AnOpenedSoundStreamStartsWithItsLoopsAndTrace) {
    start();
    start_sound_stream(3, 1);  // nothing opened: nothing starts
    EXPECT_TRUE(trace_lines({"sound sound 3"}).empty());
    open_sound_stream_g(3, 97);
    set_sound_stream_volume(3, 1.0f, 0.5f);
    start_sound_stream(3, 1);
    EXPECT_EQ(trace_lines({"sound sound 3"}), std::vector<std::string>{"sound sound 3 G97"});
    EXPECT_EQ(sound_stream_status(3), SOUND_STATUS_PLAYING);
    close_sound_stream(3);
    EXPECT_EQ(sound_stream_status(3), SOUND_STATUS_DONE);
    for (i8 bad : {i8{-1}, i8{4}}) {
        start_sound_stream(bad, 1);
        EXPECT_EQ(sound_stream_status(bad), SOUND_STATUS_DONE);
    }
}

TEST_F(OptionsStore, MusicOffAndOnAppliesTheVolumesAtOnce) {
    start();
    master_volume.store(1.0f);
    open_music_stream_g(0, 101);
    set_music_volume(0, 0.5f);
    auto level = [] {
        f32 volume = -1, pan = -1;
        media::sample_volume_pan(media::stream_sample(music_stream_handles[0].load()), &volume, &pan);
        return volume;
    };
    EXPECT_FLOAT_EQ(level(), 0.5f);
    set_music_enabled(0);
    EXPECT_FLOAT_EQ(level(), 0.0f);
    set_music_enabled(1);
    EXPECT_FLOAT_EQ(level(), 0.5f);
    close_music_stream(0);
}

}  // namespace
