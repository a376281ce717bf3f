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
    FILE* f = plat::open_data("RESOURCE\\RESOURCE.000", "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(std::fgetc(f), 'x');
    std::fclose(f);
    EXPECT_EQ(plat::resolve_data_path("RESOURCE\\RESOURCE.000"), data("resource/Resource.000"));
}

TEST_F(Files, ExactSpellingWinsOverAnotherCase) {
    ASSERT_TRUE(forge::write_text(data("SAVEGAME/SAVEGAME.001"), "upper"));
    ASSERT_TRUE(forge::write_text(data("SAVEGAME/savegame.001"), "lower"));
    EXPECT_EQ(plat::resolve_data_path("SAVEGAME\\SAVEGAME.001"), data("SAVEGAME/SAVEGAME.001"));
}

TEST_F(Files, MissingNameKeepsItsSpellingSoNewFilesCanBeMade) {
    forge::make_folders(data("savegame"));
    EXPECT_EQ(plat::resolve_data_path("SAVEGAME\\SAVEGAME.ZOZ"), data("savegame/SAVEGAME.ZOZ"));
    FILE* f = plat::open_data("SAVEGAME\\SAVEGAME.ZOZ", "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_TRUE(plat::data_exists("savegame\\savegame.zoz"));
    EXPECT_TRUE(plat::delete_data("SAVEGAME\\SAVEGAME.ZOZ"));
    EXPECT_FALSE(plat::data_exists("SAVEGAME\\SAVEGAME.ZOZ"));
}

TEST_F(Files, AFolderIsNotOpenedAsAFile) {
    forge::make_folders(data("RESOURCE/RESOURCE.000"));
    EXPECT_EQ(plat::open_data("RESOURCE\\RESOURCE.000", "rb"), nullptr);
}

TEST_F(Files, ListsOnlyFilesOfAFolder) {
    forge::write_text(data("SAVEGAME/SAVEGAME.001"), "a");
    forge::write_text(data("SAVEGAME/SAVEGAME.002"), "b");
    forge::make_folders(data("SAVEGAME/sub"));
    auto names = plat::list_data_folder("savegame");
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"SAVEGAME.001", "SAVEGAME.002"}));
}

TEST_F(Files, RenameReplacesTheFileUnderWhateverCaseItIsStored) {
    ASSERT_TRUE(forge::write_text(data("resource/resource.c05"), "old"));
    // A temporary name made through the game's spelling lands in the same folder.
    FILE* f = plat::open_data("RESOURCE\\RESOURCE.C05.TMP", "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("new", f);
    std::fclose(f);
    EXPECT_TRUE(plat::rename_data("RESOURCE\\RESOURCE.C05.TMP", "RESOURCE\\RESOURCE.C05"));
    EXPECT_EQ(plat::list_data_folder("RESOURCE"), (std::vector<std::string>{"resource.c05"}));
    EXPECT_EQ(test::read_file(data("resource/resource.c05")), (std::vector<u8>{'n', 'e', 'w'}));
    EXPECT_FALSE(plat::rename_data("RESOURCE\\RESOURCE.C05.TMP", "RESOURCE\\RESOURCE.C05"));
    EXPECT_FALSE(plat::delete_data("RESOURCE\\RESOURCE.C05.TMP"));
}

TEST_F(Files, AnInstallSourceIsReadCaseInsensitivelyToo) {
    std::string disc = dir_.path() + "/disc";
    ASSERT_TRUE(forge::write_text(disc + "/datav/datava01.001", "v"));
    FILE* f = plat::open_below(disc, "DATAV\\DATAVA01.001", "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(std::fgetc(f), 'v');
    std::fclose(f);
    EXPECT_EQ(plat::open_below(disc, "DATAV\\DATAVA02.001", "rb"), nullptr);
    EXPECT_EQ(plat::open_below(disc, "DATAV", "rb"), nullptr);
}

TEST_F(Files, FreeDiskSpace) {
    // Headless: the value a test sets.
    plat::headless::set_free_disk_bytes(u64(5) << 32);
    EXPECT_EQ(plat::free_disk_bytes(), u64(5) << 32);
    // The real query: some space where the test writes, none for a missing folder.
    EXPECT_GT(plat::detail::statvfs_free_bytes(dir_.path()), 0u);
    EXPECT_EQ(plat::detail::statvfs_free_bytes(dir_.path() + "/missing"), 0u);
}

TEST_F(Files, SettingsLiveInTheConfigFolder) {
    EXPECT_EQ(plat::settings_path(), dir_.path() + "/config/zefaron2/ZEFARON2.INI");
    EXPECT_EQ(plat::ini_read("GUIDS", "VIDEO", "error"), "error");
    ASSERT_TRUE(plat::ini_write("GUIDS", "VIDEO", "{0,0,0,0,0,0,0,0,0,0,0}"));
    EXPECT_EQ(plat::ini_read("guids", "video", "error"), "{0,0,0,0,0,0,0,0,0,0,0}");
    ASSERT_TRUE(plat::ini_write("GUIDS", "VIDEO", "{1,0,0,0,0,0,0,0,0,0,0}"));
    EXPECT_EQ(plat::ini_read("GUIDS", "VIDEO", "error"), "{1,0,0,0,0,0,0,0,0,0,0}");
    EXPECT_EQ(test::read_file(plat::settings_path()).size(), std::string("[GUIDS]\nVIDEO={1,0,0,0,0,0,0,0,0,0,0}\n").size());
}

TEST_F(Files, SettingsFallBackToHomeConfig) {
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", dir_.path().c_str(), 1);
    EXPECT_EQ(plat::settings_path(), dir_.path() + "/.config/zefaron2/ZEFARON2.INI");
}

TEST(Text, Cp1252ToUtf8) {
    EXPECT_EQ(plat::cp1252_to_utf8("f\xfcr \x80 \x93x\x94"), "f\xc3\xbcr \xe2\x82\xac \xe2\x80\x9cx\xe2\x80\x9d");
    EXPECT_EQ(plat::codepoint_to_cp1252(0xFC), 0xFC);
    EXPECT_EQ(plat::codepoint_to_cp1252(0x20AC), 0x80);
    EXPECT_EQ(plat::codepoint_to_cp1252(0x4E2D), 0);
    EXPECT_EQ(plat::utf8_to_cp1252("f\xc3\xbcr \xe2\x82\xac\xe4\xb8\xad!", '?'), "f\xfcr \x80?!");
    EXPECT_EQ(plat::utf8_to_cp1252("\xe4\xb8\xad\xc3\xa4", 0), "\xe4");
}

}  // namespace
