/*
 * Tests the data-file layer. Paths in backslash, any-case form are resolved against the real
 * folders one component at a time, case-insensitively; an exact spelling wins, and a missing last
 * component keeps the given spelling so the file can be created. Also covered: listing, renaming,
 * deleting, reading below an install source, free disk space, the settings INI file, sync failures
 * and code page 1252 conversion. When the data root is read-only, writes go to a state folder
 * chosen per root. expect_writes_go_to_the_state_folder holds the checks shared by both ways of
 * making a root read-only, and ReadOnlyData seeds the root with a 12-byte file of ones and a
 * lower-case file holding "old".
 */
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "platform/backend.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "tests/support/support.h"

namespace {

using test::HeadlessTest;

class Files : public HeadlessTest {};

TEST_F(Files, ResolvesEachComponentCaseInsensitively) {
    ASSERT_TRUE(forge::write_text(data("resource/Resource.000"), "x"));
    // Every component is requested in a different case from the stored "resource/Resource.000",
    // and the resolved path keeps the stored spelling.
    FILE* f = plat::open_data("RESOURCE\\RESOURCE.000", "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(std::fgetc(f), 'x');
    std::fclose(f);
    EXPECT_EQ(plat::resolve_data_path("RESOURCE\\RESOURCE.000"), data("resource/Resource.000"));
}

TEST_F(Files, ExactSpellingWinsOverAnotherCase) {
    ASSERT_TRUE(forge::write_text(data("SAVEGAME/SAVEGAME.001"), "upper"));
    ASSERT_TRUE(forge::write_text(data("SAVEGAME/savegame.001"), "lower"));
    // When both spellings exist, the exact spelling is chosen over the other case.
    EXPECT_EQ(plat::resolve_data_path("SAVEGAME\\SAVEGAME.001"), data("SAVEGAME/SAVEGAME.001"));
}

TEST_F(Files, MissingNameKeepsItsSpellingSoNewFilesCanBeMade) {
    forge::make_folders(data("savegame"));
    // The folder resolves to its stored lower-case name, while the missing file name keeps the
    // requested spelling.
    EXPECT_EQ(plat::resolve_data_path("SAVEGAME\\SAVEGAME.ZOZ"), data("savegame/SAVEGAME.ZOZ"));
    FILE* f = plat::open_data("SAVEGAME\\SAVEGAME.ZOZ", "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    // Once created, the file is found by any case, and deletion by another case removes it.
    EXPECT_TRUE(plat::data_exists("savegame\\savegame.zoz"));
    EXPECT_TRUE(plat::delete_data("SAVEGAME\\SAVEGAME.ZOZ"));
    EXPECT_FALSE(plat::data_exists("SAVEGAME\\SAVEGAME.ZOZ"));
}

TEST_F(Files, AFolderIsNotOpenedAsAFile) {
    forge::make_folders(data("RESOURCE/RESOURCE.000"));
    // A folder at the path gives null rather than an open stream.
    EXPECT_EQ(plat::open_data("RESOURCE\\RESOURCE.000", "rb"), nullptr);
}

TEST_F(Files, ListsOnlyFilesOfAFolder) {
    forge::write_text(data("SAVEGAME/SAVEGAME.001"), "a");
    forge::write_text(data("SAVEGAME/SAVEGAME.002"), "b");
    forge::make_folders(data("SAVEGAME/sub"));
    auto names = plat::list_data_folder("savegame");
    // The subfolder is left out, and listing order is not fixed, hence the sort.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"SAVEGAME.001", "SAVEGAME.002"}));
}

TEST_F(Files, RenameReplacesTheFileUnderWhateverCaseItIsStored) {
    ASSERT_TRUE(forge::write_text(data("RESOURCE/resource.c05"), "old"));
    // A temporary name made through the game's spelling lands in the same folder.
    FILE* f = plat::open_data("RESOURCE\\RESOURCE.C05.TMP", "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("new", f);
    std::fclose(f);
    // The rename replaces resource.c05 under its stored lower-case name, so the folder still holds
    // a single entry.
    EXPECT_TRUE(plat::rename_data("RESOURCE\\RESOURCE.C05.TMP", "RESOURCE\\RESOURCE.C05"));
    EXPECT_EQ(plat::list_data_folder("RESOURCE"), (std::vector<std::string>{"resource.c05"}));
    EXPECT_EQ(test::read_file(data("RESOURCE/resource.c05")), (std::vector<u8>{'n', 'e', 'w'}));
    // The temporary file is gone, so both a second rename and a delete of it fail.
    EXPECT_FALSE(plat::rename_data("RESOURCE\\RESOURCE.C05.TMP", "RESOURCE\\RESOURCE.C05"));
    EXPECT_FALSE(plat::delete_data("RESOURCE\\RESOURCE.C05.TMP"));
}

TEST_F(Files, AnInstallSourceIsReadCaseInsensitivelyToo) {
    std::string disc = dir_.path() + "/disc";
    ASSERT_TRUE(forge::write_text(disc + "/datav/datava01.001", "v"));
    // open_below resolves case-insensitively under any base folder, not only the data root.
    FILE* f = plat::open_below(disc, "DATAV\\DATAVA01.001", "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(std::fgetc(f), 'v');
    std::fclose(f);
    EXPECT_EQ(plat::open_below(disc, "DATAV\\DATAVA02.001", "rb"), nullptr);
    // A name that resolves to a folder gives null, like a missing file.
    EXPECT_EQ(plat::open_below(disc, "DATAV", "rb"), nullptr);
}

TEST_F(Files, FreeDiskSpace) {
    // Headless: the value a test sets.
    plat::headless::set_free_disk_bytes(u64(5) << 32);
    EXPECT_EQ(plat::free_disk_bytes(), u64(5) << 32);
    // The real query: some space where the test writes, none for a missing folder.
    EXPECT_GT(plat::detail::statvfs_free_bytes(dir_.path()), 0u);
    // A failed query gives 0, not an error.
    EXPECT_EQ(plat::detail::statvfs_free_bytes(dir_.path() + "/missing"), 0u);
}

TEST_F(Files, SettingsLiveInTheConfigFolder) {
    EXPECT_EQ(plat::settings_path(), dir_.path() + "/config/zefaron2/ZEFARON2.INI");
    // A missing key returns the default given.
    EXPECT_EQ(plat::ini_read("GUIDS", "VIDEO", "error"), "error");
    ASSERT_TRUE(plat::ini_write("GUIDS", "VIDEO", "{0,0,0,0,0,0,0,0,0,0,0}"));
    // Section and key are looked up case-insensitively.
    EXPECT_EQ(plat::ini_read("guids", "video", "error"), "{0,0,0,0,0,0,0,0,0,0,0}");
    ASSERT_TRUE(plat::ini_write("GUIDS", "VIDEO", "{1,0,0,0,0,0,0,0,0,0,0}"));
    EXPECT_EQ(plat::ini_read("GUIDS", "VIDEO", "error"), "{1,0,0,0,0,0,0,0,0,0,0}");
    // Rewriting a key replaces its value in place; the file size matches exactly one section line
    // and one key line.
    EXPECT_EQ(test::read_file(plat::settings_path()).size(), std::string("[GUIDS]\nVIDEO={1,0,0,0,0,0,0,0,0,0,0}\n").size());
}

TEST_F(Files, SettingsFallBackToHomeConfig) {
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", dir_.path().c_str(), 1);
    // Without XDG_CONFIG_HOME, the path falls under HOME/.config.
    EXPECT_EQ(plat::settings_path(), dir_.path() + "/.config/zefaron2/ZEFARON2.INI");
}

// Writes bytes through the data layer.
bool write_data(const char* relative, const std::string& text) {
    FILE* f = plat::open_data(relative, "wb");
    // The function returns false if the open fails or if fclose fails, so write errors in buffered
    // bytes are still reported.
    if (!f) return false;
    std::fputs(text.c_str(), f);
    return std::fclose(f) == 0;
}

std::string read_data(const char* relative) {
    // The read goes through resolve_data_path, so it returns the copy the data layer picks.
    std::vector<u8> bytes = test::read_file(plat::resolve_data_path(relative));
    return std::string(bytes.begin(), bytes.end());
}

bool exists(const std::string& path) {
    struct stat st;
    // stat does no case folding, so this checks the exact spelling on disk.
    return stat(path.c_str(), &st) == 0;
}

// The routing of a read-only data root: writes land in the state folder,
// reads look there first, and the data root keeps its bytes.
void expect_writes_go_to_the_state_folder(const std::string& data_root, const std::string& state) {
    // A save into a folder the data root lacks.
    ASSERT_TRUE(write_data("SAVEGAME\\SAVEGAME.001", "save"));
    // The save lands under the game's own spelling in the state folder, and the data root gets no
    // SAVEGAME folder.
    EXPECT_TRUE(exists(state + "/SAVEGAME/SAVEGAME.001"));
    EXPECT_FALSE(exists(data_root + "/SAVEGAME"));
    EXPECT_EQ(read_data("savegame\\savegame.001"), "save");
    EXPECT_TRUE(plat::data_exists("SAVEGAME\\SAVEGAME.001"));

    // A chapter file: written beside, renamed, then read over the data root's own.
    ASSERT_TRUE(plat::make_data_folders("DATAV\\"));
    EXPECT_TRUE(exists(state + "/DATAV"));
    ASSERT_TRUE(write_data("RESOURCE\\RESOURCE.C05.TMP", "new"));
    ASSERT_TRUE(plat::rename_data("RESOURCE\\RESOURCE.C05.TMP", "RESOURCE\\RESOURCE.C05"));
    EXPECT_EQ(read_data("RESOURCE\\RESOURCE.C05"), "new");
    // The data root's file still holds "old".
    EXPECT_EQ(test::read_file(data_root + "/RESOURCE/resource.c05"), (std::vector<u8>{'o', 'l', 'd'}));
    auto names = plat::list_data_folder("RESOURCE");
    std::sort(names.begin(), names.end());
    // The listing merges both places: RESOURCE.000 from the root and RESOURCE.C05 from the state
    // folder, with no second resource.c05 and no .TMP file.
    EXPECT_EQ(names, (std::vector<std::string>{"RESOURCE.000", "RESOURCE.C05"}));
    // Deleting removes the state folder's copy; the data root's shows again.
    EXPECT_TRUE(plat::delete_data("RESOURCE\\RESOURCE.C05"));
    EXPECT_EQ(read_data("RESOURCE\\RESOURCE.C05"), "old");

    // Head bytes: kept apart, laid over the file's own bytes when read.
    const u8 two[2] = {7, 9};
    ASSERT_TRUE(plat::write_data_head("RESOURCE\\RESOURCE.000", 2, two, 2));
    const u8 one = 5;
    ASSERT_TRUE(plat::write_data_head("RESOURCE\\RESOURCE.000", 10, &one, 1));
    // The head bytes at offsets 2 and 10 never touch the root's file, which stays twelve ones.
    EXPECT_EQ(test::read_file(data_root + "/RESOURCE/RESOURCE.000"), std::vector<u8>(12, 1));
    std::vector<u8> head = test::read_file(plat::resolve_data_path("RESOURCE\\RESOURCE.000"));
    ASSERT_EQ(head.size(), 12u);
    plat::read_data_head("RESOURCE\\RESOURCE.000", head.data(), 11);
    // Overlaying 11 bytes gives 7 and 9 at offsets 2 and 3 and 5 at offset 10. Byte 11 lies
    // outside the count, so it keeps the file's 1.
    EXPECT_EQ(head, (std::vector<u8>{1, 1, 7, 9, 1, 1, 1, 1, 1, 1, 5, 1}));
}

class ReadOnlyData : public HeadlessTest {
   protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        ASSERT_TRUE(forge::write_file(data("RESOURCE/RESOURCE.000"), std::vector<u8>(12, 1)));
        ASSERT_TRUE(forge::write_text(data("RESOURCE/resource.c05"), "old"));
    }
    // The state folder is asked for again on each call, because a restart on another root changes
    // it.
    std::string state() const { return plat::state_folder(); }
};

TEST_F(ReadOnlyData, ADeclaredReadOnlyRootWritesToTheStateFolder) {
    // Only a declaration: the permissions on disk stay writable.
    plat::headless::set_data_read_only(true);
    expect_writes_go_to_the_state_folder(data_root(), state());
}

TEST_F(ReadOnlyData, ARootWhoseModeForbidsWritingWritesToTheStateFolder) {
    // Root ignores mode bits, so the data root would be written in place.
    if (geteuid() == 0) GTEST_SKIP() << "running as root, for whom every folder is writable";
    // The empty name stands for the data root itself.
    for (const char* folder : {"RESOURCE", ""}) chmod(data(folder).c_str(), 0555);
    chmod(data("RESOURCE/RESOURCE.000").c_str(), 0444);
    expect_writes_go_to_the_state_folder(data_root(), state());
    // If an ASSERT fails inside the helper, only the helper returns, so this line still runs.
    for (const char* folder : {"RESOURCE", ""}) chmod(data(folder).c_str(), 0755);
}

TEST_F(ReadOnlyData, AWritableRootIsWrittenInPlace) {
    // A writable root is changed in place, in the existing lower-case file.
    ASSERT_TRUE(write_data("RESOURCE\\RESOURCE.C05", "new"));
    EXPECT_EQ(test::read_file(data("RESOURCE/resource.c05")), (std::vector<u8>{'n', 'e', 'w'}));
    const u8 seven = 7;
    ASSERT_TRUE(plat::write_data_head("RESOURCE\\RESOURCE.000", 2, &seven, 1));
    EXPECT_EQ(test::read_file(data("RESOURCE/RESOURCE.000"))[2], 7);
    ASSERT_TRUE(plat::make_data_folders("DATAV\\"));
    EXPECT_TRUE(exists(data("DATAV")));
    // No state folder is created when nothing needs it.
    EXPECT_FALSE(exists(dir_.path() + "/state"));
}

TEST_F(ReadOnlyData, TheStateFolderIsNamedAfterTheDataRootsAbsolutePath) {
    std::string own = state();
    // The folder name starts with data- under state/zefaron2 and depends on the root's absolute
    // path.
    EXPECT_EQ(own.rfind(dir_.path() + "/state/zefaron2/data-", 0), 0u) << own;
    // The same root by a relative path has the same folder; another root of
    // the same last name has another.
    auto start_on = [](const std::string& root) {
        plat::shutdown();
        plat::Options o;
        o.backend_given = true;
        o.data_root = root;
        std::string error;
        ASSERT_TRUE(plat::init(o, &error)) << error;
    };
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    // After chdir, the relative "data" names the same root, so the state folder is the same.
    start_on("data");
    EXPECT_EQ(state(), own);
    forge::make_folders(dir_.path() + "/other/data");
    start_on(dir_.path() + "/other/data");
    // Another root with the same last name gets a different folder.
    EXPECT_NE(state(), own);
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", dir_.path().c_str(), 1);
    // Without XDG_DATA_HOME, the folder falls under HOME/.local/share.
    EXPECT_EQ(state().rfind(dir_.path() + "/.local/share/zefaron2/data-", 0), 0u) << state();
}

TEST(Sync, FailuresAreReported) {
    // A device that is always full: the buffered bytes cannot be pushed out.
    FILE* f = std::fopen("/dev/full", "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("bytes", f);
    // Writes to /dev/full fail for lack of space, so pushing out the buffered bytes fails.
    EXPECT_FALSE(plat::sync_file(f));
    std::fclose(f);
    // A folder that does not exist cannot be synced.
    EXPECT_FALSE(plat::sync_folder("/no/such/folder"));
    test::TempDir dir;
    EXPECT_TRUE(plat::sync_folder(dir.path()));
}

TEST(Text, Cp1252ToUtf8) {
    EXPECT_EQ(plat::cp1252_to_utf8("f\xfcr \x80 \x93x\x94"), "f\xc3\xbcr \xe2\x82\xac \xe2\x80\x9cx\xe2\x80\x9d");
    EXPECT_EQ(plat::codepoint_to_cp1252(0xFC), 0xFC);
    // 0x20AC maps back to byte 0x80. A code point that code page 1252 lacks gives 0.
    EXPECT_EQ(plat::codepoint_to_cp1252(0x20AC), 0x80);
    EXPECT_EQ(plat::codepoint_to_cp1252(0x4E2D), 0);
    // Such a code point becomes the fallback character; with a fallback of 0 it is dropped.
    EXPECT_EQ(plat::utf8_to_cp1252("f\xc3\xbcr \xe2\x82\xac\xe4\xb8\xad!", '?'), "f\xfcr \x80?!");
    EXPECT_EQ(plat::utf8_to_cp1252("\xe4\xb8\xad\xc3\xa4", 0), "\xe4");
}

}  // namespace
