/*
 * Tests the adapter-pick tool: how a driver id is written as a settings value, how at most
 * kMaxAdapters adapters are recorded with their own copies, how headless displays become adapters,
 * and how a choice reaches the GUIDS/VIDEO key of the settings file. Some tests call the routines
 * in-process and others run the built tool as a child process with a chosen environment, reading
 * its exit code and stderr. Both paths share the fixture's config folder, so a file made by either
 * is seen through plat::settings_path().
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "platform/headless.h"
#include "platform/platform.h"
#include "tests/support/support.h"
#include "tools/adapterpick/adapterpick.h"

namespace {

using test::HeadlessTest;

class AdapterPick : public HeadlessTest {
   protected:
    // The adapter table and the choice variable are cleared before the base tear-down so that no
    // recorded adapter or leftover choice reaches the next test.
    void TearDown() override {
        release_adapter_record();
        unsetenv("ZEFARON2_ADAPTER_CHOICE");
        HeadlessTest::TearDown();
    }
    // A cancelled or refused choice must leave the settings file uncreated, so tests check that
    // the file is absent rather than checking for an empty value.
    bool ini_exists() {
        struct stat st;
        return stat(plat::settings_path().c_str(), &st) == 0;
    }
    // The "error" default tells a missing key apart from any written value.
    std::string value() { return plat::ini_read("GUIDS", "VIDEO", "error"); }
    // Runs the built tool with the environment given and our settings folder.
    int run_tool(const std::string& env, std::string* err = nullptr) {
        std::string err_file = dir_ / "stderr.txt";
        // `env` applies the given assignments; a "-u NAME" item drops a variable the test process
        // may hold. XDG_CONFIG_HOME points the child at the same config folder the in-process
        // calls use, and stderr goes to a file for reading back.
        std::string command = "env " + env + " XDG_CONFIG_HOME=" + dir_.path() + "/config " + ZEF_ADAPTERPICK +
                              " 2>" + err_file;
        int status = std::system(command.c_str());
        if (err) {
            std::vector<u8> text = test::read_file(err_file);
            err->assign(text.begin(), text.end());
        }
        // A child that did not exit normally gives -1, which never matches the 0 or 1 the tests
        // expect.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

// The value is the eleven fields in braces, separated by commas, in lower-case hex with no leading
// zeros; for example, data3 0x0F00 becomes "f00".
TEST(AdapterValue, LowerCaseHexadecimalWithoutLeadingZeros) {
    struct Case {
        DriverId guid;
        const char* text;
    } cases[] = {
        {{0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}}, "{0,0,0,0,0,0,0,0,0,0,0}"},
        {{1, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}}, "{1,0,0,0,0,0,0,0,0,0,0}"},
        {{0xDEADBEEF, 0xABCD, 0x0F00, {0x0A, 0xFF, 0x10, 1, 2, 3, 4, 5}}, "{deadbeef,abcd,f00,a,ff,10,1,2,3,4,5}"},
    };
    for (const Case& c : cases) EXPECT_EQ(format_adapter_value(c.guid), c.text);
}

// A null record array stores nothing but still returns 1. The description is copied, so changing
// name[0] afterwards leaves "first" intact. A null guid leaves guid_pointer null. Twenty calls
// leave the count at kMaxAdapters, and record 15 holds data1 15, so the calls after it were
// dropped.
TEST(AdapterRecords, AtMostSixteenWithTheirOwnCopies) {
    char name[8] = "first";
    EXPECT_EQ(record_adapter(nullptr, name, "drv", nullptr), 1);
    EXPECT_EQ(adapter_count, 0);
    EXPECT_EQ(record_adapter(nullptr, name, nullptr, adapter_record), 1);
    name[0] = 'F';
    EXPECT_STREQ(adapter_record[0].description, "first");
    EXPECT_EQ(adapter_record[0].driver_name, nullptr);
    EXPECT_EQ(adapter_record[0].guid_pointer, nullptr);
    for (u32 i = 1; i < 20; ++i) {
        DriverId g{};
        g.data1 = i;
        EXPECT_EQ(record_adapter(&g, "more", "drv", adapter_record), 1);
    }
    EXPECT_EQ(adapter_count, kMaxAdapters);
    EXPECT_EQ(adapter_record[15].guid.data1, 15u);
    EXPECT_EQ(adapter_record[15].guid_pointer, &adapter_record[15].guid);
    EXPECT_EQ(adapter_record[15].index, 15);
    release_adapter_record();
    EXPECT_EQ(adapter_count, 0);
}

// Each display's guid has data1 equal to its index. Indices -1 and 3 fall outside the three
// displays and are refused without creating the file.
TEST_F(AdapterPick, DisplaysStandForTheDrivers) {
    plat::headless::set_displays({"Main", "Beamer", "Side"});
    enumerate_adapters();
    ASSERT_EQ(adapter_count, 3);
    EXPECT_STREQ(adapter_record[1].description, "Beamer");
    EXPECT_EQ(format_adapter_value(adapter_record[0].guid), "{0,0,0,0,0,0,0,0,0,0,0}");
    EXPECT_EQ(format_adapter_value(adapter_record[2].guid), "{2,0,0,0,0,0,0,0,0,0,0}");
    EXPECT_FALSE(write_adapter_value(-1));
    EXPECT_FALSE(write_adapter_value(3));
    EXPECT_FALSE(ini_exists());
    EXPECT_TRUE(write_adapter_value(1));
    EXPECT_EQ(value(), "{1,0,0,0,0,0,0,0,0,0,0}");
}

// "cancel" still returns 0 but writes nothing. Writing VIDEO keeps the other sections of an
// existing file.
TEST_F(AdapterPick, OnlyAConfirmedChoiceWrites) {
    plat::headless::set_displays({"Main", "Beamer", "Side"});
    setenv("ZEFARON2_ADAPTER_CHOICE", "cancel", 1);
    EXPECT_EQ(run_adapter_setup(), 0);
    EXPECT_FALSE(ini_exists());
    setenv("ZEFARON2_ADAPTER_CHOICE", "2", 1);
    EXPECT_EQ(run_adapter_setup(), 0);
    EXPECT_EQ(value(), "{2,0,0,0,0,0,0,0,0,0,0}");
    // Other settings of the file stay.
    ASSERT_TRUE(plat::ini_write("OTHER", "KEY", "kept"));
    setenv("ZEFARON2_ADAPTER_CHOICE", "0", 1);
    EXPECT_EQ(run_adapter_setup(), 0);
    EXPECT_EQ(value(), "{0,0,0,0,0,0,0,0,0,0,0}");
    EXPECT_EQ(plat::ini_read("OTHER", "KEY", ""), "kept");
    // The dialog keeps its own texts; the displays are its choices.
    const plat::headless::ListDialogRecord& d = plat::headless::last_list_dialog();
    EXPECT_EQ(d.caption, "Zefaron 2 Grafikkarten-Setup");
    EXPECT_NE(d.text.find("W\xe4hlen Sie eine Grafikkarte f\xfcr Zefaron 2 aus"), std::string::npos) << d.text;
    EXPECT_NE(d.text.find("\nGrafik\n"), std::string::npos) << d.text;
    EXPECT_NE(d.text.find("\nGrafikkarte"), std::string::npos) << d.text;
    EXPECT_EQ(d.choices, (std::vector<std::string>{"Main", "Beamer", "Side"}));
}

// A choice of 0 writes a file holding only the GUIDS section.
TEST_F(AdapterPick, TheProgramWritesThePrimaryOrNothing) {
    EXPECT_EQ(run_tool("ZEFARON2_BACKEND=headless ZEFARON2_ADAPTER_CHOICE=cancel"), 0);
    EXPECT_FALSE(ini_exists());
    std::string err;
    EXPECT_EQ(run_tool("-u ZEFARON2_ADAPTER_CHOICE ZEFARON2_BACKEND=headless", &err), 0);
    EXPECT_FALSE(ini_exists());
    EXPECT_NE(err.find("nothing was written"), std::string::npos) << err;
    EXPECT_EQ(run_tool("ZEFARON2_BACKEND=headless ZEFARON2_ADAPTER_CHOICE=0"), 0);
    std::vector<u8> ini = test::read_file(plat::settings_path());
    EXPECT_EQ(std::string(ini.begin(), ini.end()), "[GUIDS]\nVIDEO={0,0,0,0,0,0,0,0,0,0,0}\n");
}

// The file at config/zefaron2 blocks the folder, so a real choice fails with 1 both in-process and
// in the tool. Cancelling still exits 0 because nothing needs writing.
TEST_F(AdapterPick, AChoiceThatCannotBeWrittenFailsTheProgram) {
    // The settings folder cannot be made: a file holds its name.
    ASSERT_TRUE(forge::write_text(dir_.path() + "/config/zefaron2", "in the way"));
    setenv("ZEFARON2_ADAPTER_CHOICE", "0", 1);
    EXPECT_EQ(run_adapter_setup(), 1);
    std::string err;
    EXPECT_EQ(run_tool("ZEFARON2_BACKEND=headless ZEFARON2_ADAPTER_CHOICE=0", &err), 1);
    EXPECT_NE(err.find("cannot write"), std::string::npos) << err;
    EXPECT_EQ(run_tool("ZEFARON2_BACKEND=headless ZEFARON2_ADAPTER_CHOICE=cancel"), 0);
}

#ifdef ZEF_HAVE_SDL
// The dummy SDL video driver gives no dialog, so even with a choice set the tool exits 0 and
// writes nothing.
TEST_F(AdapterPick, WithoutADialogTheProgramSaysWhyAndWritesNothing) {
    std::string err;
    EXPECT_EQ(run_tool("ZEFARON2_BACKEND=sdl SDL_VIDEODRIVER=dummy ZEFARON2_ADAPTER_CHOICE=0", &err), 0);
    EXPECT_FALSE(ini_exists());
    EXPECT_NE(err.find("nothing was written"), std::string::npos) << err;
}
#endif

}  // namespace
