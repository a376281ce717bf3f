// Making a chapter's data ready: full installations, partial ones that move
// the chapter files behind the progress screens, their failures, the weights
// of the progress steps, and the bar, counter and number drawn pixel for pixel.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include <cstring>
#include <string>
#include <vector>

#include "engine/archive.h"
#include "engine/display.h"
#include "engine/trace.h"
#include "game/chapter_data.h"
#include "engine/memory.h"
#include "engine/present.h"
#include "engine/sound_archive.h"
#include "game/startup.h"
#include "engine/window.h"
#include "scene/room_file.h"
#include "engine/view.h"
#include "tests/game/chapter_fixture.h"
#include "tools/forge/disc.h"
#include "tools/forge/install_screen.h"

namespace {

using test::ChapterTest;

// The chapter's index-th file by its Windows-style relative name.
std::string name_of(u8 chapter, u32 index) {
    char name[64];
    chapter_file_name(chapter, index, name, sizeof name);
    return name;
}

// Linear search of the chapter's list; used to spare files two chapters share.
bool listed(u8 chapter, const std::string& name) {
    for (u32 i = 0; i < chapter_file_count(chapter); ++i)
        if (name_of(chapter, i) == name) return true;
    return false;
}

// Install type 1 is the partial installation of these tests; type 2 is the full one.
forge::ArchiveHead partial_head(u8 installed, u8 reached = 1) {
    forge::ArchiveHead h;
    h.install_type = 1;
    h.installed_chapter = installed;
    h.chapters_reached = reached;
    return h;
}

u64 file_bytes(const std::string& path) {
    struct stat st;
    // A missing file weighs 0, so it lowers a total rather than failing.
    return stat(path.c_str(), &st) == 0 ? static_cast<u64>(st.st_size) : 0;
}

class Install : public ChapterTest {
   protected:
    // What the chapter's files weigh on the disc, and in the data folder.
    u64 disc_total(u8 chapter) const {
        u64 total = 0;
        for (u32 i = 0; i < chapter_file_count(chapter); ++i)
            total += file_bytes(forge::disc_path(disc(), name_of(chapter, i)));
        return total;
    }
    u64 data_total(u8 chapter) const {
        u64 total = 0;
        // Same names as on the disc, rooted at the data folder.
        for (u32 i = 0; i < chapter_file_count(chapter); ++i)
            total += file_bytes(forge::disc_path(data_root(), name_of(chapter, i)));
        return total;
    }
    void expect_installed_as_on_disc(u8 chapter) {
        for (u32 i = 0; i < chapter_file_count(chapter); ++i) {
            std::string name = name_of(chapter, i);
            ASSERT_TRUE(data_has(name)) << name;
            EXPECT_EQ(data_bytes(name), disc_bytes(name)) << name;
        }
        // A copy that finished leaves no temporary names behind.
        EXPECT_EQ(temp_files(), 0);
    }
    void expect_only_the_sound_loads(const forge::ArchiveHead& head) {
        start(head);
        // The data folder holds the chapter already; the disc holds other bytes.
        std::string error;
        // Filler sizes 2000 and 5000 differ, so a file copied from the disc would show the larger
        // size.
        ASSERT_TRUE(forge::write_disc_chapter(data_root(), 2, 2000, &error)) << error;
        ASSERT_TRUE(forge::write_disc_chapter(disc(), 2, 5000, &error)) << error;
        u64 before = ticks();
        room_id = 3000;
        EXPECT_EQ(prepare_chapter_data(2), 1);
        EXPECT_STREQ(m_archive.file_name, "RESOURCE.M02");
        EXPECT_EQ(m_archive.count, 1);
        EXPECT_STREQ(s_archive.file_name, "RESOURCE.S02");
        EXPECT_EQ(file_bytes(forge::disc_path(data_root(), "DATAV\\DATAVC40.001")), 2000u);
        // An unchanged tick count shows that no install screen ran.
        EXPECT_EQ(ticks(), before);  // no screen, no wait
        EXPECT_EQ(chapter_install_running, 0u);
        // A chapter start records the chapter as reached, in the archive too.
        EXPECT_EQ(chapters_reached, 2);
    }
    void expect_none_of(u8 chapter, u8 except_shared_with = 0) {
        for (u32 i = 0; i < chapter_file_count(chapter); ++i) {
            std::string name = name_of(chapter, i);
            // A file the kept chapter also lists may rightly stay.
            if (except_shared_with && listed(except_shared_with, name)) continue;
            EXPECT_FALSE(data_has(name)) << name;
        }
    }
};

// --- nothing to move --------------------------------------------------------

TEST_F(Install, AFullInstallationMovesNoFileAndLoadsTheSound) {
    forge::ArchiveHead head;
    head.install_type = 2;
    expect_only_the_sound_loads(head);
    // Head byte 2 holds the chapters reached; byte 1 holds the installed chapter.
    EXPECT_EQ(head_byte(2), 2);
    EXPECT_TRUE(boxes().empty());
}

TEST_F(Install, APartialInstallationHoldingTheChapterOnlyLoadsTheSound) {
    expect_only_the_sound_loads(partial_head(2));
    EXPECT_EQ(head_byte(1), 2);
    EXPECT_TRUE(boxes().empty());
}

// --- moving chapters ----------------------------------------------------------

bool old_gone_new_absent = false;
// File-scope because look_at_the_folder runs as a plain function pointer from the timer.
std::string data_folder;

void look_at_the_folder() {
    struct stat st;
    // Samples one file of each chapter's set; a moment with neither present sets the flag.
    bool old_there = stat((data_folder + "/RESOURCE/RESOURCE.A05").c_str(), &st) == 0;
    bool new_there = stat((data_folder + "/RESOURCE/RESOURCE.M02").c_str(), &st) == 0;
    if (!old_there && !new_there) old_gone_new_absent = true;
}

TEST_F(Install, WithRoomForOneSetTheOldChapterGoesFirstThenTheNewOneIsCopied) {
    start(partial_head(1));
    data_folder = data_root();
    // A sample every 20 ticks, from 60 to 1180.
    for (u64 t = 60; t < 1200; t += 20) at_tick(t, look_at_the_folder);
    install_in_data(1, 2000);
    write_disc(2, 3000);
    // Room for the difference, not for both sets.
    plat::headless::set_free_disk_bytes(disc_total(2));
    press_space_when_installed(2);
    // Checked at the end: the install screen leaves the view's scroll as it was.
    scroll_x = 37;
    room_id = 3000;
    EXPECT_EQ(prepare_chapter_data(2), 1);
    expect_installed_as_on_disc(2);
    expect_none_of(1, 2);
    // While the bar emptied the old files went and no new one was there yet.
    EXPECT_TRUE(old_gone_new_absent);
    EXPECT_EQ(head_byte(1), 2);
    u32 copy_sum = 0, delete_sum = 0;
    // The weights of both runs each add up to the whole bar.
    for (u32 i = 0; i < install_file_count; ++i) copy_sum += install_copy_weights[i];
    for (u32 i = 0; i < installed_file_count; ++i) delete_sum += install_delete_weights[i];
    EXPECT_EQ(copy_sum, 100u);
    EXPECT_EQ(delete_sum, 100u);
    EXPECT_EQ(install_progress, 100);
    // The bar empties at ten steps a second whatever the disk does.
    EXPECT_GE(ticks(), 1000u);
    EXPECT_STREQ(m_archive.file_name, "RESOURCE.M02");
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(chapter_install_running, 0u);
    EXPECT_EQ(scroll_x, 37);
}

// The default 64 GiB free leaves room for both sets.
TEST_F(Install, WithRoomForBothSetsTheOldChapterStaysUntilTheNewOneIsComplete) {
    start(partial_head(1));
    install_in_data(1, 2000);
    write_disc(2, 3000);
    press_space_when_installed(2);
    room_id = 3000;
    EXPECT_EQ(prepare_chapter_data(2), 1);
    expect_installed_as_on_disc(2);
    expect_none_of(1, 2);
    // Never without a chapter, and no emptying bar before the copy.
    EXPECT_EQ(installed_chapter_history(), (std::vector<u8>{1, 2}));
    EXPECT_LT(ticks(), 1000u);
    EXPECT_EQ(head_byte(1), 2);
}

TEST_F(Install, AFailedCopyRemovesOnlyWhatItWroteAndSaysSo) {
    struct Case {
        bool room_for_both;
        u8 installed_after;
    } cases[] = {{false, 0}, {true, 1}};
    start(partial_head(1));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room_for_both ? "copy first" : "delete first");
        std::string error;
        // Each case restores chapter 1 and its head byte, because the previous case changed or
        // removed them.
        ASSERT_TRUE(forge::write_disc_chapter(data_root(), 1, 2000, &error)) << error;
        installed_chapter = 1;
        write_installed_chapter();
        write_disc(2, 3000);
        plat::headless::clear_message_boxes();
        plat::headless::set_free_disk_bytes(c.room_for_both ? u64(64) << 30 : disc_total(2));
        // The eighth file's temporary name is taken by a folder.
        std::string blocker = data("RESOURCE/RESOURCE.C05.TMP");
        // A folder at the temporary name makes the write fail there. It is removed before
        // temp_files, which would count it.
        ASSERT_EQ(mkdir(blocker.c_str(), 0755), 0);
        room_id = 3000;
        chapter_check_flag = 0;
        // Values the failure must reset: loaded_chapter becomes 255, room_id 6000, and the flag
        // stays 0.
        loaded_chapter = 1;
        EXPECT_EQ(prepare_chapter_data(2), 0);
        rmdir(blocker.c_str());
        EXPECT_EQ(boxes(), (std::vector<std::string>{"ERROR: Die Datei RESOURCE\\RESOURCE.C05 konnte nicht kopiert "
                                                     "werden (die Datei kann nicht geschrieben werden). Die neu kopierten Dateien von Kapitel 2 wurden wieder "
                                                     "entfernt."}));
        EXPECT_EQ(room_id, 6000);
        EXPECT_EQ(chapter_check_flag, 0);
        EXPECT_EQ(loaded_chapter, 255);
        EXPECT_EQ(installed_chapter, c.installed_after);
        EXPECT_EQ(head_byte(1), c.installed_after);
        EXPECT_EQ(temp_files(), 0);
        if (c.installed_after == 1) {
            // The old chapter is whole; what the new one would have added is gone.
            for (u32 i = 0; i < chapter_file_count(1); ++i) EXPECT_TRUE(data_has(name_of(1, i))) << name_of(1, i);
            expect_none_of(2, 1);
        } else {
            expect_none_of(1);
            expect_none_of(2);
        }
        // The chapter 2 archive must not become the loaded one.
        EXPECT_STRNE(m_archive.file_name, "RESOURCE.M02");
    }
}

// Every file below a folder with its bytes, by path.
void snapshot(const std::string& folder, std::map<std::string, std::vector<u8>>* out) {
    // Recursive. A path that cannot be stat'ed is left out; files are keyed by full path.
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    while (dirent* e = readdir(dir)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        std::string path = folder + "/" + name;
        struct stat st;
        if (stat(path.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) snapshot(path, out);
        else (*out)[path] = test::read_file(path);
    }
    closedir(dir);
}

// Sets the mode of every folder and file below a folder (writes on or off).
void set_writable(const std::string& folder, bool writable) {
    // The folder's own mode is set before it is listed. 0555 still allows reading, and when
    // restoring, the parent becomes writable before its children.
    chmod(folder.c_str(), writable ? 0755 : 0555);
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    while (dirent* e = readdir(dir)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        std::string path = folder + "/" + name;
        struct stat st;
        if (stat(path.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) set_writable(path, writable);
        else chmod(path.c_str(), writable ? 0644 : 0444);
    }
    closedir(dir);
}

class ReadOnlyInstall : public Install {
   protected:
    // A partial installation in a data folder the player cannot write: the
    // chapter's files, the chapter reached, the installed chapter, the
    // options and the display byte all land in the state folder, no box
    // claims a file is missing, and a second start reads everything back.
    void install_and_restart(bool by_mode) {
        // The head says hires is not possible, so reading back 1 later shows the state folder's
        // copy was used.
        forge::ArchiveHead head = partial_head(0, 1);
        head.hires_possible = 0;
        start(head);
        write_disc(2, 3000);
        std::map<std::string, std::vector<u8>> before, after;
        snapshot(data_root(), &before);
        // Either the mode bits forbid writing or the platform is told the folder is read-only.
        if (by_mode) set_writable(data_root(), false);
        else plat::headless::set_data_read_only(true);

        hires_details_enabled = 255;
        hires_possible = 1;
        choose_display_depth();  // stores the display byte: 1
        press_space_when_installed(2);
        room_id = 3000;
        EXPECT_EQ(prepare_chapter_data(2), 1);
        // 33 and 44 appear only in the last two bytes, so the volume and brightness read back show
        // those bytes survived.
        const u8 options[7] = {0, 0, 1, 0, 1, 33, 44};
        EXPECT_TRUE(plat::write_data_head("RESOURCE\\RESOURCE.000", 3, options, 7));
        EXPECT_TRUE(boxes().empty()) << boxes()[0];

        snapshot(data_root(), &after);
        if (by_mode) set_writable(data_root(), true);
        // The data folder must match its first snapshot byte for byte.
        EXPECT_EQ(after, before) << "the data folder was written";
        for (u32 i = 0; i < chapter_file_count(2); ++i) {
            std::string name = name_of(2, i);
            EXPECT_EQ(test::read_file(plat::resolve_data_path(name.c_str())), disc_bytes(name)) << name;
            // rfind(prefix, 0) == 0 is a prefix test: each file resolves into the state folder.
            EXPECT_EQ(plat::resolve_data_path(name.c_str()).rfind(plat::state_folder(), 0), 0u) << name;
        }

        // The second start.
        installed_chapter = chapters_reached = music_enabled = volume_setting = hires_possible = 0;
        ASSERT_EQ(read_archive_head(), 1);
        EXPECT_EQ(installed_chapter, 2);
        EXPECT_EQ(chapters_reached, 2);
        EXPECT_EQ(music_enabled, 0);
        EXPECT_EQ(antialias_enabled, 1);
        EXPECT_EQ(volume_setting, 33);
        EXPECT_EQ(brightness_setting, 44);
        EXPECT_EQ(hires_possible, 1);
        EXPECT_EQ(install_type, 1);
    }
};

TEST_F(ReadOnlyInstall, ADeclaredReadOnlyFolderKeepsEveryWriteInTheStateFolder) { install_and_restart(false); }

TEST_F(ReadOnlyInstall, AFolderWhoseModeForbidsWritingKeepsEveryWriteInTheStateFolder) {
    // Root ignores mode bits, so the folder would stay writable.
    if (geteuid() == 0) GTEST_SKIP() << "running as root, for whom every folder is writable";
    install_and_restart(true);
}

// A partial installation made by hand may lack DATAV\: the copy makes it.
TEST_F(Install, AWritableDataFolderGetsTheMissingFoldersAndNoStateFolder) {
    start(partial_head(0, 1));
    // Without DATAV the copy has to create the folder in the data folder itself.
    std::filesystem::remove_all(data("DATAV"));
    write_disc(2, 3000);
    press_space_when_installed(2);
    room_id = 3000;
    EXPECT_EQ(prepare_chapter_data(2), 1);
    expect_installed_as_on_disc(2);
    EXPECT_EQ(head_byte(1), 2);
    EXPECT_EQ(head_byte(2), 2);
    struct stat st;
    // A writable data folder gets no state folder.
    EXPECT_NE(stat(plat::state_folder().c_str(), &st), 0);
}

TEST_F(Install, AFullDiskIsNamedAsTheCauseOfAFailedCopy) {
    start(partial_head(0));
    write_disc(2, 3000);
    // The eighth file is written to a device that is always full.
    ASSERT_EQ(symlink("/dev/full", data("RESOURCE/RESOURCE.C05.TMP").c_str()), 0);
    room_id = 3000;
    EXPECT_EQ(prepare_chapter_data(2), 0);
    EXPECT_EQ(boxes(), (std::vector<std::string>{"ERROR: Die Datei RESOURCE\\RESOURCE.C05 konnte nicht kopiert werden "
                                                 "(kein Platz mehr auf dem Datentr\xE4ger). Die neu kopierten Dateien "
                                                 "von Kapitel 2 wurden wieder entfernt."}));
    expect_none_of(2);
}

TEST_F(Install, AShortReadFailsTheFileAndTheCleanUpSparesFilesItDidNotWrite) {
    start(partial_head(0));
    write_disc(2, 3000);
    // The steps that prepare_chapter_data runs, called one by one so the source can change between
    // measuring and copying.
    ASSERT_TRUE(load_install_screen());
    ASSERT_EQ(measure_source_chapter(2), 1u);
    compute_copy_weights();
    // Already there before this copy: not the copy's to remove.
    ASSERT_TRUE(forge::write_file(data("DATAV/DATAVC40.001"), forge::Bytes(10, 1)));
    // The sixth file shrinks after it was measured.
    ASSERT_EQ(truncate(forge::disc_path(disc(), name_of(2, 5)).c_str(), 100), 0);
    // Files 0 to 4 are copied; the short file fails and its temporary name is removed.
    EXPECT_EQ(copy_chapter_files(2), 0u);
    for (u32 i = 0; i < 5; ++i) EXPECT_EQ(data_bytes(name_of(2, i)), disc_bytes(name_of(2, i))) << i;
    EXPECT_FALSE(data_has(name_of(2, 5)));
    EXPECT_EQ(temp_files(), 0);
    remove_partial_chapter_files(2);
    for (u32 i = 0; i < 5; ++i) EXPECT_FALSE(data_has(name_of(2, i))) << i;
    // The failed copy never wrote this file, so the clean-up keeps its 10 bytes.
    EXPECT_EQ(data_bytes("DATAV\\DATAVC40.001"), std::vector<u8>(10, 1));
}

// Bytes of a size no forge filler writes quickly: a pattern by position.
std::vector<u8> patterned(size_t bytes, u8 seed) {
    std::vector<u8> out(bytes);
    // The i >> 9 term makes each 512-byte block differ from the one before: byte 0 is 0 ^ seed,
    // byte 512 is 1 ^ seed.
    for (size_t i = 0; i < bytes; ++i) out[i] = static_cast<u8>((i * 31 + (i >> 9)) ^ seed);
    return out;
}

TEST_F(Install, FilesBelowOneStepAndBlocksAboveTheBufferAreCopiedWhole) {
    start(partial_head(0));
    write_disc(5, 100);
    // 28 MB in the last video; the first room file stays under 1% of the
    // whole and yet is larger than the copy buffer.
    std::vector<u8> big = patterned(28u << 20, 1), small = patterned(270u << 10, 2);
    ASSERT_TRUE(forge::write_file(forge::disc_path(disc(), "DATAV\\DATAVD67.001"), big));
    ASSERT_TRUE(forge::write_file(forge::disc_path(disc(), name_of(5, 3)), small));
    ASSERT_TRUE(load_install_screen());
    ASSERT_EQ(measure_source_chapter(5), 1u);
    compute_copy_weights();
    // Under 1% of the whole gives weight 0, yet the file must still be copied in full.
    ASSERT_EQ(install_copy_weights[3], 0);
    u32 sum = 0;
    for (u32 i = 0; i < install_file_count; ++i) sum += install_copy_weights[i];
    EXPECT_EQ(sum, 100u);
    EXPECT_GT(install_block_sizes[install_file_count - 1], 256u << 10);
    EXPECT_EQ(copy_chapter_files(5), 1u);
    EXPECT_EQ(install_progress, 100);
    EXPECT_TRUE(data_bytes(name_of(5, 3)) == small);
    EXPECT_TRUE(data_bytes("DATAV\\DATAVD67.001") == big);
    // Files from index 4 up to the second last; the last is the big video checked above.
    for (u32 i = 4; i + 1 < chapter_file_count(5); ++i)
        EXPECT_EQ(data_bytes(name_of(5, i)), disc_bytes(name_of(5, i))) << i;
    EXPECT_EQ(temp_files(), 0);
}

TEST_F(Install, AChapterOfEmptyFilesTakesAllHundredStepsOnItsLastFile) {
    start(partial_head(0));
    write_disc(6);
    // Every file emptied, so the total measured is 0.
    for (u32 i = 0; i < chapter_file_count(6); ++i)
        ASSERT_EQ(truncate(forge::disc_path(disc(), name_of(6, i)).c_str(), 0), 0);
    ASSERT_TRUE(load_install_screen());
    ASSERT_EQ(measure_source_chapter(6), 1u);
    EXPECT_EQ(install_total_bytes, 0u);
    compute_copy_weights();
    // With nothing to weigh, the last file takes all 100 steps.
    EXPECT_EQ(install_copy_weights[install_file_count - 1], 100);
    EXPECT_EQ(copy_chapter_files(6), 1u);
    EXPECT_EQ(install_progress, 100);
    for (u32 i = 0; i < chapter_file_count(6); ++i) {
        ASSERT_TRUE(data_has(name_of(6, i))) << i;
        EXPECT_TRUE(data_bytes(name_of(6, i)).empty()) << i;
    }
}

TEST_F(Install, AWriteTheDiskRefusesFailsTheFileAndLeavesNoTemporaryName) {
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    start(partial_head(0));
    write_disc(2, 3000);
    ASSERT_TRUE(load_install_screen());
    ASSERT_EQ(measure_source_chapter(2), 1u);
    compute_copy_weights();
    // The eighth file's temporary name leads to a device that is always full.
    ASSERT_EQ(symlink("/dev/full", data("RESOURCE/RESOURCE.C05.TMP").c_str()), 0);
    EXPECT_EQ(copy_chapter_files(2), 0u);
    // Files 0 to 6 finish; the eighth, index 7, fails.
    for (u32 i = 0; i < 7; ++i) EXPECT_EQ(data_bytes(name_of(2, i)), disc_bytes(name_of(2, i))) << i;
    EXPECT_FALSE(data_has(name_of(2, 7)));
    struct stat st;
    // lstat looks at the link itself; stat would follow it to /dev/full, which exists.
    EXPECT_NE(lstat(data("RESOURCE/RESOURCE.C05.TMP").c_str(), &st), 0);
}

TEST_F(Install, ADamagedInstalledChapterByteCountsAsNothingInstalled) {
    // 200 is no chapter, so it counts as nothing installed and chapter 2 is copied in full.
    start(partial_head(200));
    write_disc(2);
    press_space_when_installed(2);
    room_id = 3000;
    EXPECT_EQ(prepare_chapter_data(2), 1);
    EXPECT_TRUE(boxes().empty());
    expect_installed_as_on_disc(2);
    EXPECT_EQ(head_byte(1), 2);
}

TEST_F(Install, ADamagedInstallScreenEndsWithError9AndCopiesNothing) {
    start(partial_head(0));
    write_disc(2);
    struct Case {
        u32 item;
        u32 size;
    } cases[] = {
        {267, 100},          // shorter than the six bar strips
        {264, 0xFFFFFFF0u},  // larger than the sprite pool and the file
        {268, 20},           // shorter than the digit strip
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        // Only the in-memory size table is changed, and each case restores it afterwards.
        u32 kept = item_sizes[c.item];
        item_sizes[c.item] = c.size;
        archive_damaged = 0;
        // The previous case's error may have asked to quit, so the flag and the boxes are cleared.
        quit_requested.store(0);
        plat::headless::clear_message_boxes();
        room_id = 3000;
        EXPECT_EQ(prepare_chapter_data(2), 0);
        item_sizes[c.item] = kept;
        EXPECT_EQ(room_id, 255);
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].rfind("ERROR: ", 0), 0u) << boxes()[0];
        EXPECT_EQ(chapter_install_running, 0u);
        expect_none_of(2);
    }
}

TEST_F(Install, ASourceFileMissingWhileMeasuringNamesItAndCopiesNothing) {
    start(partial_head(0));
    write_disc(2);
    // Removed after the disc is written, so measuring finds it missing.
    ASSERT_EQ(std::remove(forge::disc_path(disc(), "DATAV\\DATAVC31.000").c_str()), 0);
    room_id = 3000;
    EXPECT_EQ(prepare_chapter_data(2), 0);
    EXPECT_EQ(boxes(),
              (std::vector<std::string>{"ERROR: File not found: " + disc() + "/DATAV/DATAVC31.000"}));
    expect_none_of(2);
    EXPECT_EQ(installed_chapter, 0);
    EXPECT_EQ(head_byte(1), 0);
    EXPECT_EQ(room_id, 6000);
    EXPECT_EQ(chapter_install_running, 0u);
}

// --- the disk space -------------------------------------------------------------

bool number_shown = false, number_hidden = false;
// File-scope because look_at_the_number runs from the timer as a plain function pointer.
int number_x = 0;

void look_at_the_number() {
    // The digit '1' of the strip, where the number stands.
    std::vector<u16> strip = forge::install_digit_strip();
    bool same = true;
    for (int row = 0; row < kInstallDigitHeight; ++row)
        for (int i = 0; i < 7; ++i)
            same = same && room_view_picture[(434 + row) * 1024 + number_x + i] == strip[row * 106 + 11 + i];
    (same ? number_shown : number_hidden) = true;
}

void make_room() { plat::headless::set_free_disk_bytes(u64(64) << 30); }

TEST_F(Install, ADiskShortByOneByteAsksForOneMegabyteUntilThereIsRoom) {
    start(partial_head(0));
    write_disc(2);
    // One byte short still asks for a whole megabyte, so the number shown is "1".
    plat::headless::set_free_disk_bytes(disc_total(2) - 1);
    // The line: "ES FEHLEN" (110 pixels to the digits), '1', the text after it.
    int line = 110 + 7 + forge::install_panel_frames()[26].width;
    // Centred within 590 pixels from x 217; the digits start 110 pixels into the line.
    number_x = 217 + (590 - line) / 2 + 110;
    // Samples every 10 ticks from 80 to 590; room appears at tick 600, so the copy ends at 600 or
    // later.
    for (u64 t = 80; t < 600; t += 10) at_tick(t, look_at_the_number);
    at_tick(600, make_room);
    press_space_when_installed(2);
    room_id = 3000;
    EXPECT_EQ(prepare_chapter_data(2), 1);
    EXPECT_TRUE(number_shown);
    EXPECT_TRUE(number_hidden);  // it blinks
    EXPECT_GE(ticks(), 600u);
    expect_installed_as_on_disc(2);
}

TEST_F(Install, ANewChapterSmallerThanTheOldOneNeedsNoFreeSpace) {
    start(partial_head(1));
    install_in_data(1, 9000);
    // 9000-byte old fillers against 1000-byte new ones: freed exceeds the total, so the disk is
    // not asked.
    write_disc(2, 1000);
    plat::headless::set_free_disk_bytes(0);
    press_space_when_installed(2);
    room_id = 3000;
    EXPECT_EQ(prepare_chapter_data(2), 1);
    expect_installed_as_on_disc(2);
}

void close_window() {
    plat::Message m;
    m.type = plat::MsgType::Close;
    plat::post_message(m);
}

TEST_F(Install, ClosingTheWindowAtTheNoSpacePanelCopiesNothing) {
    start(partial_head(0));
    write_disc(2);
    plat::headless::set_free_disk_bytes(0);
    // Closing at tick 300 leaves the no-space panel with no copy and no box.
    at_tick(300, close_window);
    room_id = 3000;
    EXPECT_EQ(prepare_chapter_data(2), 0);
    EXPECT_EQ(room_id, 255);
    EXPECT_TRUE(boxes().empty());
    expect_none_of(2);
    EXPECT_EQ(head_byte(1), 0);
}

TEST_F(Install, TheSpaceCheckCountsBeyond32Bits) {
    constexpr u64 GB = u64(1) << 30;
    start(partial_head(0));
    ASSERT_TRUE(load_install_screen());
    struct Case {
        u64 freed, total, free;
        u32 enough;
    } cases[] = {
        {6 * GB, 5 * GB, 0, 1},          // smaller than what goes: the disk is not asked
        {1 * GB, 6 * GB, 5 * GB + 1, 1},  // the difference fits
        {1 * GB, 6 * GB, 5 * GB, 0},      // just not: the panel, until the window closes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.free);
        install_freed_bytes = c.freed;
        install_total_bytes = c.total;
        plat::headless::set_free_disk_bytes(c.free);
        u64 before = ticks();
        if (!c.enough) at_tick(before + 30, close_window);
        // 6 GB - 1 GB leaves 5 GB to find: 5 GB + 1 free is enough and exactly 5 GB is not. The
        // sums exceed 32 bits.
        EXPECT_EQ(check_disk_space(2), c.enough);
        // Only the case without room waits on the panel until the close 30 ticks later.
        EXPECT_EQ(ticks() > before, !c.enough);
    }
}

// --- weights ---------------------------------------------------------------------

TEST(InstallWeights, CopyStepsCarryTheFractionsAndAlwaysSumTo100) {
    constexpr u64 MB = 1 << 20, GB = u64(1) << 30;
    struct Case {
        std::vector<u64> sizes;
        std::vector<u8> weights;
        std::vector<u64> blocks;
    } cases[] = {
        {{50 * MB, 30 * MB, 20 * MB}, {50, 30, 20}, {MB, MB, MB}},
        {{1, 1, 1}, {33, 33, 34}, {0, 0, 0}},
        {{1, 1, 1, 1, 1, 1, 1}, {14, 14, 14, 15, 14, 14, 15}, {0, 0, 0, 0, 0, 0, 0}},
        // All files empty: the last one takes every step.
        {{0, 0, 0}, {0, 0, 100}, {0, 0, 0}},
        // 9 GB in all: beyond 32 bits.
        {{3 * GB, 3 * GB, 3 * GB}, {33, 33, 34}, {3 * GB / 33, 3 * GB / 33, 3 * GB / 34}},
    };
    for (const Case& c : cases) {
        // The count field is a u8.
        install_file_count = static_cast<u8>(c.sizes.size());
        install_total_bytes = 0;
        for (size_t i = 0; i < c.sizes.size(); ++i) {
            install_file_sizes[i] = c.sizes[i];
            install_total_bytes += c.sizes[i];
        }
        compute_copy_weights();
        EXPECT_EQ(std::vector<u8>(install_copy_weights, install_copy_weights + c.sizes.size()), c.weights);
        EXPECT_EQ(std::vector<u64>(install_block_sizes, install_block_sizes + c.sizes.size()), c.blocks);
    }
}

TEST(InstallWeights, DeleteStepsSumTo100) {
    struct Case {
        std::vector<u64> sizes;
        std::vector<u8> weights;
    } cases[] = {
        {{50, 30, 20}, {50, 30, 20}},
        {{1, 1, 1}, {33, 33, 34}},
        {{0, 0}, {0, 100}},  // nothing of the old chapter was found
    };
    for (const Case& c : cases) {
        installed_file_count = static_cast<u8>(c.sizes.size());
        install_freed_bytes = 0;
        for (size_t i = 0; i < c.sizes.size(); ++i) {
            installed_file_sizes[i] = c.sizes[i];
            install_freed_bytes += c.sizes[i];
        }
        compute_delete_weights();
        EXPECT_EQ(std::vector<u8>(install_delete_weights, install_delete_weights + c.sizes.size()), c.weights);
    }
}

// --- chapters reached ------------------------------------------------------------

TEST_F(Install, ChaptersReachedOnlyGrowsAndOnlyAtChapterStartsOrTheEnd) {
    start(partial_head(0, 5));
    struct Case {
        u8 reached;
        u16 room;
        u8 chapter;
        u8 expected;
    } cases[] = {
        {1, 3000, 2, 2},  // a chapter start
        {5, 7000, 3, 5},  // an earlier chapter does not lower it
        {3, 3101, 4, 3},  // not a chapter start: a loaded game
        {6, 5840, 7, 7},  // the end of the game
    };
    for (const Case& c : cases) {
        chapters_reached = c.reached;
        room_id = c.room;
        record_chapter_reached(c.chapter);
        EXPECT_EQ(chapters_reached, c.expected) << c.room;
        if (c.expected != c.reached) {
            EXPECT_EQ(head_byte(2), c.expected) << c.room;
        }
    }
}

// --- drawing --------------------------------------------------------------------

// A sprite frame of the forge put on a black box, as the screen should show it.
std::vector<u16> frame_on_black(const forge::SpriteFrame& f) {
    // Rows from top to last_row at the frame's width; each run is placed relative to the frame's x
    // and top, and pixels no run covers stay 0.
    std::vector<u16> box(static_cast<size_t>(f.width) * (f.last_row - f.top + 1), 0);
    for (const forge::SpriteRun& run : f.runs)
        for (size_t i = 0; i < run.colours.size(); ++i)
            box[(run.y - f.top) * f.width + (run.x - f.x) + i] = run.colours[i];
    return box;
}

class InstallScreen : public Install {
   protected:
    void SetUp() override {
        Install::SetUp();
        start(partial_head(0));
        ASSERT_TRUE(load_install_screen());
        // A view exactly one 1024 x 600 screen without scrolling, cleared so untouched pixels read
        // as 0.
        room_width = 1024;
        room_height = 600;
        scroll_x = scroll_y = 0;
        std::memset(background_pixels, 0, 1024 * 600 * 2);
        std::memset(room_view_picture, 0, 1024 * 600 * 2);
    }
    std::vector<u16> view_row(int y, int x, int count) {
        return std::vector<u16>(room_view_picture + y * 1024 + x, room_view_picture + y * 1024 + x + count);
    }
};

TEST_F(InstallScreen, TheBarAndTheCounterArePixelForPixelAtEveryStep) {
    std::vector<u16> strips = forge::install_bar_strips();
    std::vector<forge::SpriteFrame> counter = forge::install_counter_frames();
    // 100 comes before 0 so that 0, which draws no counter, finds the 100% counter still there.
    for (u8 p : {1, 37, 99, 100, 0}) {
        SCOPED_TRACE(p);
        draw_progress_bar(3, p);
        draw_percent_counter(p);
        blit_view();
        present_frame();
        for (int row : {0, 41, 79}) {
            std::vector<u16> expected(800, 0);
            // Bar 3 draws from the third 800 x 80 strip, 8 pixels a step; 37 lights 296 pixels and
            // leaves the rest black.
            for (int x = 0; x < p * 8; ++x) expected[x] = strips[2 * 800 * 80 + row * 800 + x];
            EXPECT_EQ(view_row(206 + row, 112, 800), expected) << row;
            // The front buffer shows the view 84 rows lower, in the display's own pixel format.
            EXPECT_EQ(front_row(84 + 206 + row, 112, 800), expected_pixels(expected.data(), 800)) << row;
        }
        // 0 draws no counter: 100% stays.
        const forge::SpriteFrame& f = counter[p ? p - 1 : 99];
        std::vector<u16> box = frame_on_black(f);
        for (int row = 0; row <= f.last_row - f.top; ++row) {
            std::vector<u16> expected(box.begin() + row * f.width, box.begin() + (row + 1) * f.width);
            EXPECT_EQ(view_row(f.top + row, f.x, f.width), expected) << row;
            EXPECT_EQ(front_row(84 + f.top + row, f.x, f.width), expected_pixels(expected.data(), f.width)) << row;
        }
    }
}

TEST_F(Install, OnA555DisplayTheStripsAreConvertedWhenLoaded) {
    start(partial_head(0), "555");
    ASSERT_TRUE(load_install_screen());
    draw_progress_bar(6, 50);
    std::vector<u16> strips = forge::install_bar_strips();
    for (int x : {0, 199, 399, 400}) {
        u16 v = strips[5 * 800 * 80 + 10 * 800 + x];
        // 5-6-5 to 5-5-5 keeps red and blue and drops green's low bit. 50 steps light x 0 to 399,
        // so x 400 stays 0.
        u16 expected = x < 400 ? static_cast<u16>(((v >> 1) & 0x7FE0) | (v & 0x1F)) : 0;
        EXPECT_EQ(room_view_picture[(206 + 10) * 1024 + 112 + x], expected) << x;
    }
}

TEST_F(InstallScreen, TheMissingNumberIsCentredWithItsTexts) {
    draw_missing_megabytes("1045");
    std::vector<forge::SpriteFrame> panel = forge::install_panel_frames();
    std::vector<u16> strip = forge::install_digit_strip();
    // Digit cells of the strip: '0' at 0, '1' at 11 (7 wide), '2' at 18, ...
    auto column = [](char d) { return d == '0' ? 0 : d == '1' ? 11 : 18 + (d - '2') * 11; };
    auto width = [](char d) { return d == '1' ? 7 : 11; };
    // "1045" is one 7-pixel '1' and three 11-pixel digits, 40 pixels in all.
    int number_width = 7 + 11 + 11 + 11;
    int left = 217 + (590 - (110 + number_width + panel[26].width)) / 2;
    int x = left + 110;
    for (char d : std::string("1045")) {
        for (int row = 0; row < 19; ++row) {
            std::vector<u16> expected(strip.begin() + row * 106 + column(d),
                                      strip.begin() + row * 106 + column(d) + width(d));
            EXPECT_EQ(view_row(434 + row, x, width(d)), expected) << d << " " << row;
        }
        x += width(d);
    }
    // The texts: frame 25 starts at the line's left, 26 right after the digits.
    for (auto [frame, at] : {std::pair{25, left}, std::pair{26, x}}) {
        std::vector<u16> box = frame_on_black(panel[frame]);
        int h = panel[frame].last_row - panel[frame].top + 1, w = panel[frame].width;
        for (int row = 0; row < h; ++row)
            EXPECT_EQ(view_row(panel[frame].top + row, at, w),
                      std::vector<u16>(box.begin() + row * w, box.begin() + (row + 1) * w))
                << frame << " " << row;
    }
}

// A digit strip stored with rows wider than its ten digits draws its digits
// unskewed; a size of no whole rows keeps the usual width and says so.
TEST_F(InstallScreen, TheDigitStripsRowWidthComesFromItsSize) {
    std::vector<u16> digits = forge::install_digit_strip();
    struct Case {
        u32 row_width;
        u32 extra_pixels;  // after the last row
        u32 taken;
    } cases[] = {{130, 0, 130}, {106, 3, 106}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row_width);
        std::vector<u16> strip;
        for (int row = 0; row < 19; ++row) {
            strip.insert(strip.end(), digits.begin() + row * 106, digits.begin() + (row + 1) * 106);
            strip.insert(strip.end(), c.row_width - 106, 0x1234);
        }
        strip.insert(strip.end(), c.extra_pixels, 0x4321);
        forge::Resource000 archive;
        archive.head = partial_head(0);
        forge::add_engine_items(archive, false);
        forge::Bytes item;
        for (u16 v : strip) forge::put_u16(item, v);
        archive.items[268] = item;
        write_archive(archive);
        // Tracing covers only the load, and is closed before reading so the message is in the
        // file.
        ASSERT_TRUE(trace_open((dir_ / "trace.txt").c_str()));
        ASSERT_EQ(read_archive_head(), 1);
        ASSERT_TRUE(load_install_screen());
        trace_close();
        EXPECT_EQ(install_digit_row_width, c.taken);
        std::vector<u8> trace = test::read_file(dir_ / "trace.txt");
        bool traced = std::string(trace.begin(), trace.end()).find("digit strip (item 268)") != std::string::npos;
        EXPECT_EQ(traced, c.extra_pixels != 0);

        std::memset(room_view_picture, 0, 1024 * 600 * 2);
        draw_missing_megabytes("90");
        std::vector<forge::SpriteFrame> panel = forge::install_panel_frames();
        // Two 11-pixel digits, 22 pixels, in the centred line.
        int left = 217 + (590 - (110 + 22 + panel[26].width)) / 2;
        for (int row = 0; row < 19; ++row) {
            // '9' from column 95, '0' from column 0 of the strip's own rows.
            std::vector<u16> expected(digits.begin() + row * 106 + 95, digits.begin() + row * 106 + 106);
            expected.insert(expected.end(), digits.begin() + row * 106, digits.begin() + row * 106 + 11);
            EXPECT_EQ(view_row(434 + row, left + 110, 22), expected) << row;
        }
    }
}

}  // namespace
