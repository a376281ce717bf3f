// --load N from the command line on the forged demo data and forged saves:
// the resumed demo room, chapter A's room id, the refusals that lead to the
// main menu, a damaged index and the bad command lines.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/demo_data.h"
#include "tests/support/support.h"
#include "tools/forge/demo.h"
#include "tools/forge/saves.h"

namespace {

// Outcome of one run of the game binary: its exit status, or -1 when the process did not exit
// normally, plus the trace file and stderr read back as text.
struct LoadRun {
    int status = -1;
    std::string trace, err;
};

// The demo data is built once per suite in a shared temporary folder, and SetUp writes fresh saves
// for each test, so the demo data is built only once while every test starts from intact saves.
class LoadOption : public ::testing::Test {
   public:
    // Public so the damage lambdas in RefusedSavesLeadToTheMainMenu, which only get a LoadOption&,
    // can name a save file.
    static std::string save_path(const std::string& name) { return *dir_ / ("demo/SAVEGAME/" + name); }

   protected:
    static void SetUpTestSuite() {
        dir_ = new test::TempDir;
        std::string error;
        ASSERT_TRUE(test::demo_data(*dir_ / "demo", &error)) << error;
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    void SetUp() override {
        // Removing the save folder first means a file that an earlier case deleted or cut never
        // carries over into the saves written next.
        std::filesystem::remove_all(*dir_ / "demo/SAVEGAME");
        std::string error;
        ASSERT_TRUE(forge::write_saves(*dir_ / "demo", 3, &error)) << error;
    }

    LoadRun run(const std::string& options) {
        const test::TempDir& dir = *dir_;
        // The settings and state folders point into the temporary folder; --seed 0 and --max-ticks
        // 600 make each run repeat the same way and end on its own, and the test's options come
        // last.
        std::string command = "env XDG_CONFIG_HOME='" + (dir / "config") + "' XDG_DATA_HOME='" + (dir / "state") +
                              "' ZEFARON2_ADAPTER_CHOICE=0 '" ZEF_GAME "' --backend headless --data '" +
                              (dir / "demo") + "' --seed 0 --max-ticks 600 --trace '" + (dir / "trace.txt") + "' " +
                              options + " >/dev/null 2>'" + (dir / "err.txt") + "' </dev/null";
        // Removed first so a trace left by an earlier run is never read as this run's.
        std::filesystem::remove(dir / "trace.txt");
        int raw = std::system(command.c_str());
        LoadRun r;
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        auto t = test::read_file(dir / "trace.txt"), e = test::read_file(dir / "err.txt");
        r.trace.assign(t.begin(), t.end());
        r.err.assign(e.begin(), e.end());
        return r;
    }
    static bool has(const LoadRun& r, const std::string& line) {
        // The trailing newline anchors the text at a line's end, so "room 1100" does not also
        // match a line reading "room 11000".
        return r.trace.find(line + "\n") != std::string::npos;
    }
    static test::TempDir* dir_;
};
test::TempDir* LoadOption::dir_ = nullptr;

TEST_F(LoadOption, ADemoRoomSaveResumesTheRoomWithChapterA) {
    for (const char* display : {"", "--display 555"}) {
        SCOPED_TRACE(display);
        LoadRun r = run(std::string("--load 2 ") + display);
        EXPECT_EQ(r.status, 0) << r.err;
        size_t load = r.trace.find("load 2 SAVEGAME.002 room 8100 objects 1 2\n");
        ASSERT_NE(load, std::string::npos) << r.trace;
        size_t enter = r.trace.find("enter 8100 resumed\n");
        // A resumed game loads chapter A's set but runs no chapter start, and it never passes
        // through the main menu room 6000.
        size_t set = r.trace.find("chapter set A\n");
        size_t music = r.trace.find("sound music 0 M3\n");
        EXPECT_LT(load, enter);
        EXPECT_NE(set, std::string::npos) << r.trace;
        EXPECT_NE(music, std::string::npos) << r.trace;
        EXPECT_EQ(r.trace.find("chapter start"), std::string::npos) << r.trace;
        EXPECT_EQ(r.trace.find("room 6000"), std::string::npos) << r.trace;
        // The 5-5-5 display loads the 5-5-5 pixels the save stored.
        if (*display) {
            EXPECT_NE(r.trace.find("red mask 7c00"), std::string::npos) << r.trace;
        }
    }
}

TEST_F(LoadOption, AChapterARoomSaveIsReadWithItsBlock) {
    LoadRun r = run("--load 1");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(has(r, "load 1 SAVEGAME.001 room 1100 objects 1 2")) << r.trace;
    EXPECT_TRUE(has(r, "room 1100")) << r.trace;
}

TEST_F(LoadOption, RefusedSavesLeadToTheMainMenu) {
    struct Case {
        const char* what;
        const char* option;
        void (*damage)(LoadOption& t);
        const char* refusal;
    } cases[] = {
        {"a demo-room save with a chapter A block", "--load 2",
         [](LoadOption& t) {
             forge::Bytes f = forge::save_file_bytes(2);
             // Grows the save by 194 zero bytes inserted 34 bytes before its end; the load must
             // then refuse the file and name its state.
             f.insert(f.end() - 34, 194, 0);
             ASSERT_TRUE(forge::write_file(t.save_path("SAVEGAME.002"), f));
         },
         "load 2 refused: SAVEGAME.002: state of"},
        {"a cut save", "--load 1",
         [](LoadOption& t) { std::filesystem::resize_file(t.save_path("SAVEGAME.001"), 60000); },
         "load 1 refused: SAVEGAME.001: file of 60000 bytes"},
        {"an unknown room", "--load 1",
         [](LoadOption& t) {
             forge::Bytes f = forge::save_file_bytes(1);
             // The two bytes read little-endian make 0x2710 = 10000, the room id the refusal
             // names.
             f[49101 + 410] = 0x10;
             f[49101 + 411] = 0x27;
             ASSERT_TRUE(forge::write_file(t.save_path("SAVEGAME.001"), f));
         },
         "load 1 refused: SAVEGAME.001: room 10000 unknown"},
        {"a missing save", "--load 2",
         [](LoadOption& t) { std::filesystem::remove(t.save_path("SAVEGAME.002")); },
         "load 2 refused: SAVEGAME.002: file missing"},
        {"past the list", "--load 7", [](LoadOption&) {}, "load 7 refused: no list entry 7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Running SetUp again for each case applies each damage to freshly written saves, not on
        // top of the previous case's damage.
        SetUp();
        c.damage(*this);
        LoadRun r = run(c.option);
        // A refused load is not a failure: the game exits 0, falls back to the main menu room 6000
        // and mentions --load on stderr.
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.trace.find(c.refusal), std::string::npos) << r.trace;
        EXPECT_NE(r.trace.find("room 6000\n"), std::string::npos) << r.trace;
        EXPECT_NE(r.err.find("--load"), std::string::npos) << r.err;
    }
}

TEST_F(LoadOption, ADamagedIndexStartsNormally) {
    forge::Bytes garbage(3002);
    // The bytes follow i*131+7 cut to 8 bits: 7, 138, then 269-256 = 13, and so on.
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<u8>(i * 131 + 7);
    ASSERT_TRUE(forge::write_file(save_path("SAVEGAME.ZOZ"), garbage));
    LoadRun r = run("--start-room 6000");
    EXPECT_EQ(r.status, 0) << r.err;
    // The start still reaches room 6000 once the index has been repaired.
    EXPECT_NE(r.trace.find("save index repaired: "), std::string::npos) << r.trace;
    EXPECT_TRUE(has(r, "room 6000")) << r.trace;
}

TEST_F(LoadOption, BadLoadOptionsExit2BeforeTheWindowOpens) {
    // Zero, a number too large, a non-number, --load together with --start-room, and --load with
    // no value are each a usage error.
    for (const char* bad : {"--load 0", "--load 1000", "--load x", "--load 1 --start-room 8100", "--load"}) {
        SCOPED_TRACE(bad);
        LoadRun r = run(bad);
        EXPECT_EQ(r.status, 2);
        // An empty trace shows that the run stopped before writing anything.
        EXPECT_TRUE(r.trace.empty()) << r.trace;
    }
}

}  // namespace
