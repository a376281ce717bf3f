// The demo room's chest and chapter A's ambience, headless from the command
// line on the forged demo data: the chest hands over objects 4, 9, 12 and
// 13, whose look and combination run chapter A's handlers on the inventory
// screen; left alone, the room keeps ambient loops and one-shots going.
#include <sys/wait.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/demo_data.h"
#include "tests/support/support.h"
#include "tools/forge/demo.h"

namespace {

// Runs the game headless through test::run_game on one set of forged demo data that every test in
// the suite shares, then checks the trace lines that run returns. The data directory is built once
// in SetUpTestSuite and freed in TearDownTestSuite, so no test may change it. Each test passes run
// a name, command-line options, a script of input and a tick limit. The chest test looks for an
// ordered list of line heads in the trace, and the ambience test counts sound lines.
class DemoChest : public ::testing::Test {
   protected:
    static void SetUpTestSuite() {
        dir_ = new test::TempDir;
        std::string error;
        ASSERT_TRUE(test::demo_data(*dir_ / "demo", &error)) << error;
    }
    static void TearDownTestSuite() {
        delete dir_;
        // Reset to null after the delete, so the static pointer never dangles between suites.
        dir_ = nullptr;
    }
    // Every trace line of a run; the run ends with the script's close.
    static std::vector<std::string> run(const std::string& name, const std::string& options,
                                        const std::string& script, int max_ticks) {
        return test::run_game(ZEF_GAME, dir_->path(), name, options, script, max_ticks).trace;
    }
    static test::TempDir* dir_;
};
test::TempDir* DemoChest::dir_ = nullptr;

bool starts(const std::string& line, const std::string& head) { return line.rfind(head, 0) == 0; }

TEST_F(DemoChest, TheChestsObjectsLookAndCombineOnTheInventoryScreen) {
    const std::string script =
        "wait 100\nmove 490 594\nwait 30\nclick 490 594\nuntil 500 inventory add 13\nwait 20\n"
        "key tab\nuntil 200 inventory open\nwait 30\n"
        "move #4\nwait 30\nrclick #4\nwait 30\nclick #4\nuntil 1000 say 0 53\nidle 4000\n"
        "click 100 150\nuntil 500 closeup 4 out\nidle 1000\n"
        "move #9\nwait 30\nclick #9\nuntil 200 inventory hold 9\nwait 30\n"
        "move #12\nwait 30\nclick #12\nuntil 4000 say 0 75 1\nidle 4000\n";
    // The seed fixes the run's random choices, so the same trace lines come each time.
    std::vector<std::string> trace = run("chest", "--start-room 8100 --seed 5", script, 20000);
    const std::vector<std::string> expected = {
        "handler 320",    "inventory add", "inventory add", "inventory add", "inventory add",
        "inventory open", "handler 53",    "closeup 4 in",  "say 0 53 0 \"", "closeup 4 out",
        "inventory hold 9", "handler 75",  "say 0 74 0 \"", "sound ui 0 S125", "object 12 ",
        "inventory add 19 5", "say 0 75 1 \"",
    };
    // at is the index of the next expected head; found keeps every line that matched, in order.
    size_t at = 0;
    std::vector<std::string> found;
    for (const std::string& line : trace) {
        // An in-order match: lines between matches are ignored, and each expected head is used
        // once. found[1] is the first of the four adds and found[4] the last, which is why they
        // hold slots 1 and 4.
        if (at < expected.size() && starts(line, expected[at])) {
            found.push_back(line);
            ++at;
        }
    }
    // On failure, the message names the first head not found and lists the lines matched before
    // it.
    ASSERT_EQ(at, expected.size()) << "missing: " << (at < expected.size() ? expected[at] : "") << "\nfound:\n"
                                   << [&] {
                                          std::string s;
                                          for (const std::string& l : found) s += l + "\n";
                                          return s;
                                      }();
    // The four objects in slots 1-4; the glasses' new look.
    EXPECT_EQ(found[1], "inventory add 4 1");
    EXPECT_EQ(found[4], "inventory add 13 4");
    EXPECT_EQ(found[14], "object 12 icon 15 cursor 45 \"PILOTENBRILLE\"");
    // No "box " line may appear anywhere in the trace, not only between matches.
    for (const std::string& line : trace) EXPECT_FALSE(starts(line, "box ")) << line;
}

TEST_F(DemoChest, TwoIdleMinutesKeepAmbientLoopsAndOneShotsGoing) {
    std::vector<std::string> trace = run("ambience", "--start-room 8100 --seed 3", "wait 12000\n", 13000);
    int loops = 0, one_shots = 0;
    for (const std::string& line : trace) {
        int channel = -1, entry = -1;
        // sscanf returns 2 only when both the channel and the number after M were read, so lines
        // of any other shape are not counted.
        if (std::sscanf(line.c_str(), "sound music %d M%d", &channel, &entry) == 2) {
            ++loops;
            EXPECT_EQ(channel, 0) << line;
            EXPECT_TRUE(entry >= 0 && entry <= 4) << line;
        }
        // One-shots may use any channel; only their entry number is bounded.
        if (std::sscanf(line.c_str(), "sound effect %d S%d", &channel, &entry) == 2) {
            ++one_shots;
            EXPECT_TRUE(entry >= 0 && entry <= 21) << line;
        }
    }
    EXPECT_GE(loops, 1);
    EXPECT_GE(one_shots, 1);
}

}  // namespace
