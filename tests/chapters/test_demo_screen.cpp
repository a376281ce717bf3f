// The demo room's screen and the player's idle behaviour, headless from the
// command line on the forged demo data: left alone the player turns to the
// viewer and fidgets; taking the screen is action 7; looking at it turns
// the head and plays a line over a still frame of its video.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/demo_data.h"
#include "tests/support/support.h"
#include "tools/forge/demo.h"

namespace {

std::vector<std::string> lines_of(const std::vector<u8>& bytes) {
    std::vector<std::string> out;
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

bool has_line(const std::vector<std::string>& lines, const std::string& start) {
    for (const std::string& line : lines)
        if (line.rfind(start, 0) == 0) return true;
    return false;
}

// Runs the game on the demo data with a script; the trace's lines.
std::vector<std::string> run_game(const test::TempDir& dir, const std::string& name, const std::string& script,
                                  u32 max_ticks) {
    EXPECT_TRUE(forge::write_text(dir / (name + ".txt"), script));
    std::string command = "env XDG_CONFIG_HOME='" + (dir / "config") + "' XDG_DATA_HOME='" + (dir / "state") +
                          "' ZEFARON2_ADAPTER_CHOICE=0 '" ZEF_GAME "' --backend headless --data '" + (dir / "demo") +
                          "' --seed 3 --start-room 8100 --script '" + (dir / (name + ".txt")) + "' --trace '" +
                          (dir / (name + ".trace")) + "' --max-ticks " + std::to_string(max_ticks) + " >'" +
                          (dir / (name + ".out")) + "' 2>&1 </dev/null";
    int raw = std::system(command.c_str());
    auto out = test::read_file(dir / (name + ".out"));
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << name << ": " << std::string(out.begin(), out.end());
    return lines_of(test::read_file(dir / (name + ".trace")));
}

TEST(DemoScreen, IdleTakeAndLookHeadlessOnTheDemoData) {
    test::TempDir dir;
    std::string error;
    ASSERT_TRUE(test::demo_data(dir / "demo", &error)) << error;

    // Left alone: action 2 after 30 quiet seconds, and fidgets.
    std::vector<std::string> idle = run_game(dir, "idle", "wait 9000\nclose\n", 10000);
    EXPECT_TRUE(has_line(idle, "action 2 255"));
    EXPECT_TRUE(has_line(idle, "action 1 255") || has_line(idle, "action 3 255"));

    std::vector<std::string> screen = run_game(dir, "screen",
                                               "wait 100\nmove @5\nwait 20\nclick @5\n"
                                               "until 1500 action 7\nwait 300\n"
                                               "move @5\nwait 20\nrclick @5\nwait 20\nclick @5\n"
                                               "until 1500 gesture\nuntil 3000 video line end\nwait 100\nclose\n",
                                               8000);
    EXPECT_TRUE(has_line(screen, "action 7 0"));
    EXPECT_TRUE(has_line(screen, "gesture 2 4"));
    EXPECT_TRUE(has_line(screen, "video line end "));
    EXPECT_TRUE(has_line(screen, "say 1 10 0 "));
    EXPECT_FALSE(has_line(screen, "script timeout"));
    for (const std::string& line : screen) EXPECT_NE(line.rfind("box ", 0), 0u) << line;
}

}  // namespace
