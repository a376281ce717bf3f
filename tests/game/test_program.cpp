// The game program as a user starts it: its command line, its exit status,
// the start-up messages on an empty data folder and a headless run of the
// demo data to its end.
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/options.h"
#include "tests/support/demo_data.h"
#include "tests/support/support.h"
#include "tools/forge/demo.h"

namespace {

// Outcome of one run: exit status, or -1 when the process did not exit normally, and stdout and
// stderr as text.
struct GameRun {
    int status = -1;
    std::string out, err;
};

// Each test runs the built binary through the shell; dir_ is a member, so each test gets a
// temporary folder of its own.
class Program : public ::testing::Test {
   protected:
    // Runs the game with these arguments, with a settings folder of its own.
    GameRun run(const std::string& args, const std::string& env = "") {
        std::string out = dir_ / "out.txt", err = dir_ / "err.txt";
        // The env argument is placed between env and the binary as extra VAR=value words, and
        // stdin comes from /dev/null so no run waits for input.
        std::string command = "env XDG_CONFIG_HOME='" + (dir_ / "config") + "' " + env + " '" ZEF_GAME "' " +
                              args + " >'" + out + "' 2>'" + err + "' </dev/null";
        int raw = std::system(command.c_str());
        GameRun r;
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        auto o = test::read_file(out), e = test::read_file(err);
        r.out.assign(o.begin(), o.end());
        r.err.assign(e.begin(), e.end());
        return r;
    }
    test::TempDir dir_;
};

TEST_F(Program, AnEmptyDataFolderShowsThePathThenError9AndExits1) {
    forge::make_folders(dir_ / "empty");
    GameRun r = run("--backend headless --data '" + (dir_ / "empty") + "' --trace '" + (dir_ / "trace.txt") + "'");
    // Missing data ends with status 1, unlike the status 2 that a bad command line gives.
    EXPECT_EQ(r.status, 1) << r.err;
    // Headless, each box goes to stderr as "CAPTION: text".
    EXPECT_EQ(r.err,
              "ERROR: File not found: RESOURCE\\RESOURCE.000\n"
              "ERROR: Zefaron2 konnte nicht richtig installiert werden. Bitte versuchen Sie es erneut.\n");
    auto trace = test::read_file(dir_ / "trace.txt");
    std::string t(trace.begin(), trace.end());
    EXPECT_NE(t.find("box ERROR: File not found: RESOURCE\\RESOURCE.000\n"), std::string::npos);
    // No room is entered once the data check has failed.
    EXPECT_EQ(t.find("room "), std::string::npos);
}

TEST_F(Program, TheDemoDataStartsAndEndsWithZero) {
    std::string error;
    ASSERT_TRUE(test::demo_data(dir_ / "demo", &error)) << error;
    std::string common = "--backend headless --data '" + (dir_ / "demo") + "' --seed 0 --trace '" + (dir_ / "trace.txt") + "'";
    auto trace = [&] {
        auto bytes = test::read_file(dir_ / "trace.txt");
        return std::string(bytes.begin(), bytes.end());
    };
    // Cut short inside the start-up video: the end comes as a closed window.
    GameRun r = run(common + " --max-ticks 200", "ZEFARON2_ADAPTER_CHOICE=0");
    EXPECT_EQ(r.status, 0) << r.err;
    // The 200-tick bound ends the run after the start-up video has begun but before any room.
    EXPECT_NE(trace().find("video DATAVI02.001"), std::string::npos) << trace();
    EXPECT_EQ(trace().find("room "), std::string::npos) << trace();
    // Esc skips the video; the room loop starts the new game (chapter A's
    // set and start), whose first room plays the opening's videos, and the
    // game ends in order.
    forge::write_text(dir_ / "script.txt", "wait 20\nkey esc\n");
    // The script waits 20 ticks, then presses Esc to skip the video.
    r = run(common + " --max-ticks 3000 --script '" + (dir_ / "script.txt") + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    std::string t = trace();
    ASSERT_NE(t.find("room "), std::string::npos) << t;
    // The opening's music and then its first video play until the tick
    // bound ends the run.
    const std::string opening = "room 9000\nchapter set A\nchapter start A\nroom 9020\n";
    // The text from the first "room " must be exactly this block: room 9000, chapter A's set and
    // start, then room 9020, with nothing in between.
    EXPECT_EQ(t.substr(t.find("room "), opening.size()), opening) << t;
    const size_t music = t.find("sound music 0 M20\n");
    ASSERT_NE(music, std::string::npos) << t;
    // Searching from the music's position requires the video to come after the music.
    EXPECT_NE(t.find("video DATAVI16.001 1-2512\n", music), std::string::npos) << t;
    EXPECT_EQ(t.find("box "), std::string::npos) << t;
}

TEST_F(Program, TheDemoStartShowsTheLogoAndTheTitleThenANewGame) {
    std::string error;
    ASSERT_TRUE(test::demo_data(dir_ / "demo", &error)) << error;
    forge::write_text(dir_ / "script.txt", "wait 20\nkey esc\n");
    GameRun r = run("--backend headless --data '" + (dir_ / "demo") + "' --seed 0 --max-ticks 4000 --trace '" +
                        (dir_ / "trace.txt") + "' --script '" + (dir_ / "script.txt") + "'",
                    "ZEFARON2_ADAPTER_CHOICE=0");
    EXPECT_EQ(r.status, 0) << r.err;
    auto bytes = test::read_file(dir_ / "trace.txt");
    std::string t(bytes.begin(), bytes.end());
    size_t last = 0;
    // Each line is searched from where the previous one was found, so the loop checks order as
    // well as presence.
    for (const char* line : {"video DATAVI02.001", "logo start", "logo end", "title start", "sound sound 3 G140",
                             "sound sound 0 G141", "sound sound 0 G142", "sound sound 0 G143", "sound sound 0 G144",
                             "title end", "room 9000"}) {
        size_t at = t.find(line, last);
        ASSERT_NE(at, std::string::npos) << line << "\n" << t;
        last = at;
    }
    EXPECT_EQ(t.find("RESOURCE.000:"), std::string::npos) << t;
    EXPECT_EQ(t.find("box "), std::string::npos) << t;
}

TEST_F(Program, TheMainMenuOffersTheChaptersReachedAndStartsTheChosenOne) {
    std::string error;
    ASSERT_TRUE(test::demo_data(dir_ / "demo", &error)) << error;
    // Three chapters reached: head byte 2, as an earlier game wrote it.
    ASSERT_TRUE(test::set_demo_head_byte(dir_ / "demo", 2, 3));
    // Entry i's square is 100 x 100 at (62 + 120 i, 250) of the view.
    forge::write_text(dir_ / "script.txt",
                      "until 500 main menu 3\nmove 112 384\nwait 40\nmove 232 384\nwait 40\nmove 352 384\n"
                      "wait 40\nmove 472 384\nwait 40\nmove 352 384\nwait 40\nclick 352 384\n");
    // --start-room 6000 enters the main menu directly. The moves go to the centre x of entries 0
    // to 3, for example 62 + 120·2 + 50 = 352 for entry 2, then back to entry 2 to click it.
    GameRun r = run("--backend headless --data '" + (dir_ / "demo") + "' --seed 0 --max-ticks 3000 --trace '" +
                        (dir_ / "trace.txt") + "' --script '" + (dir_ / "script.txt") + "' --start-room 6000",
                    "ZEFARON2_ADAPTER_CHOICE=0");
    EXPECT_EQ(r.status, 0) << r.err;
    auto bytes = test::read_file(dir_ / "trace.txt");
    std::string t(bytes.begin(), bytes.end());
    size_t last = 0;
    // Each hovered entry names itself and plays its own music, and choosing entry 2 enters room
    // 3000.
    for (const char* line :
         {"main menu 3", "main menu hover 0 \"ZEFARON 2 VON VORN SPIELEN\"", "sound music 3 G101",
          "main menu hover 1 \"KAPITEL 1 SPIELEN\"", "sound music 3 G102", "main menu hover 2 \"KAPITEL 2 SPIELEN\"",
          "sound music 3 G103", "main menu hover 3 \"KAPITEL 3 SPIELEN\"", "sound music 3 G104",
          "main menu hover 2 \"KAPITEL 2 SPIELEN\"", "sound music 3 G103", "main menu choice 2 3000", "room 3000"}) {
        size_t at = t.find(line, last);
        ASSERT_NE(at, std::string::npos) << line << "\n" << t;
        last = at;
    }
    // Only entries 0-3 exist: nothing else was hovered.
    EXPECT_EQ(t.find("main menu hover 4"), std::string::npos) << t;
}

TEST_F(Program, HelpListsEveryOptionAndABadCommandLineIsStatus2) {
    GameRun r = run("--help");
    // --help exits 0 and prints to stdout, where each option name must appear.
    EXPECT_EQ(r.status, 0);
    for (const char* option : {"--data", "--source", "--backend", "--window", "--script", "--frames", "--max-ticks",
                               "--display", "--no-gamma", "--seed", "--trace", "--start-room", "--help"})
        EXPECT_NE(r.out.find(option), std::string::npos) << option;
    // A lone --max-ticks lacks its value, -5 is negative, x11 is not accepted as a backend, and
    // 4294967296 is 2^32; each ends with status 2 and the usage line on stderr.
    for (const char* bad : {"--bogus", "--max-ticks", "--max-ticks -5", "--backend x11", "--seed 4294967296"}) {
        GameRun b = run(bad);
        EXPECT_EQ(b.status, 2) << bad;
        EXPECT_NE(b.err.find("usage: zefaron2"), std::string::npos) << bad;
    }
}

TEST_F(Program, StartRoomSkipsTheOpeningAndABadIdIsStatus2BeforeAnyWindow) {
    std::string error;
    ASSERT_TRUE(test::demo_data(dir_ / "demo", &error)) << error;
    std::string common = "--backend headless --data '" + (dir_ / "demo") + "' --seed 0 --max-ticks 3000 --trace '" +
                         (dir_ / "trace.txt") + "'";
    GameRun r = run(common + " --start-room 6000", "ZEFARON2_ADAPTER_CHOICE=0");
    EXPECT_EQ(r.status, 0) << r.err;
    auto bytes = test::read_file(dir_ / "trace.txt");
    std::string t(bytes.begin(), bytes.end());
    // --start-room skips the opening, so no video plays at all.
    EXPECT_EQ(t.find("video "), std::string::npos) << t;
    ASSERT_NE(t.find("start-room "), std::string::npos) << t;
    // The main menu shows its entries until the run is cut short.
    const std::string menu_shown = "start-room 6000\nroom 6000\nmain menu 1\n";
    // start-room, the room and the menu's first line must follow one another directly.
    EXPECT_EQ(t.substr(t.find("start-room "), menu_shown.size()), menu_shown);

    struct Bad {
        const char* value;
        const char* message;
    } bad[] = {
        {"1053", "--start-room: 1053 is not a room id the game lists"},
        {"65536", "--start-room needs a room id from 0 to 65535, not '65536'"},
        {"hall", "--start-room needs a room id from 0 to 65535, not 'hall'"},
        {"-1000", "--start-room needs a room id from 0 to 65535, not '-1000'"},
    };
    for (const Bad& b : bad) {
        // Removed so that an empty read below shows the bad run wrote no trace.
        std::remove((dir_ / "trace.txt").c_str());
        // No adapter choice: a run that got as far as the display would fail otherwise.
        GameRun e = run(common + " --start-room " + b.value);
        // 1053 is a number in range that the game does not list, and gets its own message; the
        // other values are out of range or not numbers.
        EXPECT_EQ(e.status, 2) << b.value;
        EXPECT_NE(e.err.find(b.message), std::string::npos) << e.err;
        EXPECT_TRUE(test::read_file(dir_ / "trace.txt").empty()) << b.value;
    }
}

TEST(CommandLine, ParsesEveryOption) {
    // Every option, each with its value where it takes one, in a single argv.
    const char* argv[] = {"zefaron2", "--data",  "D",      "--backend", "headless", "--window", "--script",
                          "S",        "--frames", "F",     "--max-ticks", "42",     "--seed",   "0",
                          "--trace",  "T",       "--source", "SRC",     "--display", "555,32", "--no-gamma",
                          "--start-room", "1100"};
    GameOptions o;
    std::string error;
    ASSERT_TRUE(parse_command_line(static_cast<int>(std::size(argv)), argv, &o, &error)) << error;
    EXPECT_EQ(o.platform.data_root, "D");
    EXPECT_EQ(o.platform.backend, plat::Backend::Headless);
    EXPECT_TRUE(o.platform.backend_given);
    EXPECT_TRUE(o.platform.windowed);
    EXPECT_EQ(o.platform.script_file, "S");
    EXPECT_EQ(o.platform.frames_dir, "F");
    EXPECT_EQ(o.platform.max_ticks, 42u);
    // A seed of 0 is a seed like any other, not "take the clock".
    EXPECT_TRUE(o.seed_given);
    EXPECT_EQ(o.seed, 0u);
    EXPECT_EQ(o.trace_file, "T");
    EXPECT_EQ(o.source_dir, "SRC");
    // "555,32" sets the 5-5-5 layout but not 24-bit depth.
    EXPECT_TRUE(o.platform.display.layout555);
    EXPECT_FALSE(o.platform.display.depth24);
    // --no-gamma turns gamma correction off.
    EXPECT_FALSE(o.platform.display.gamma);
    EXPECT_TRUE(o.start_room_given);
    EXPECT_EQ(o.start_room, 1100);

    // With no arguments nothing is marked as given, and the data root defaults to the current
    // directory.
    const char* none[] = {"zefaron2"};
    GameOptions d;
    ASSERT_TRUE(parse_command_line(1, none, &d, &error));
    EXPECT_FALSE(d.seed_given);
    EXPECT_FALSE(d.platform.backend_given);
    EXPECT_FALSE(d.start_room_given);
    EXPECT_EQ(d.platform.data_root, ".");
}

}  // namespace
