// The demo rooms on the room framework, headless from the command line on
// the forged demo data: the trace lines of entering, entries, requests and
// leaving, fresh and as from a loaded game.
#include <sys/wait.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/demo_data.h"
#include "tests/support/support.h"
#include "tools/forge/demo.h"

namespace {

// Keeps, in trace order, only the lines that begin with one of the framework's six heads, so says,
// sounds and other room lines stay out of the expected lists; no head is a prefix of another, so
// each line is kept at most once.
std::vector<std::string> frame_lines(const std::vector<std::string>& trace) {
    std::vector<std::string> out;
    for (const std::string& line : trace)
        for (const char* head : {"enter ", "entry ", "leave ", "request ", "handler ", "box "})
            if (line.rfind(head, 0) == 0) out.push_back(line);
    return out;
}

// The demo data is forged once for the whole suite into one temporary directory, and every case's
// run reads it from there.
class DemoRoomsProgram : public ::testing::Test {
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
    // The framework's lines of a run; the run ends with the script's close.
    static std::vector<std::string> run(const std::string& name, const std::string& options,
                                        const std::string& script) {
        // The seed 0 comes first so each case's random draws repeat from run to run; the case's
        // own options follow it.
        return frame_lines(test::run_game(ZEF_GAME, dir_->path(), name, "--seed 0 " + options, script).trace);
    }
    static test::TempDir* dir_;
};
test::TempDir* DemoRoomsProgram::dir_ = nullptr;

TEST_F(DemoRoomsProgram, EntriesRequestsAndLeavingOfTheThreeForms) {
    struct Case {
        const char* name;
        const char* options;
        const char* script;
        std::vector<std::string> lines;
    } cases[] = {
        {"room-requests", "--start-room 8100",
         "wait 100\nmove 350 594\nwait 30\nclick 350 594\nwait 1500\nkey Tab\nwait 50\nkey Tab\nwait 50\n"
         "key F1\nwait 50\nkey Esc\nwait 100\n",
         {"enter 8100 fresh", "handler 302", "request inventory", "request help", "request options",
          "leave 8100 255"}},
        {"room-entry", "--start-room 8102", "wait 1500\n", {"enter 8102 fresh", "entry 8102", "leave 8102 255"}},
        {"close-up-back", "--start-room 8110", "wait 100\nmove 950 624\nwait 30\nclick 950 624\nwait 300\n",
         {"enter 8110 fresh", "handler 302", "leave 8110 8102", "enter 8102 fresh", "entry 8102",
          "leave 8102 255"}},
        {"close-up-entry", "--start-room 8111", "wait 300\n",
         {"enter 8111 fresh", "entry 8111", "leave 8111 8102", "enter 8102 fresh", "entry 8102", "leave 8102 255"}},
        {"story", "--start-room 8120", "wait 1500\n",
         {"enter 8120 fresh", "entry 8120", "leave 8120 8100", "enter 8100 fresh", "leave 8100 255"}},
        {"room-resumed", "--start-room 8101 --resume", "wait 300\n", {"enter 8101 resumed", "leave 8101 255"}},
        {"story-resumed", "--start-room 8120 --resume", "wait 300\n",
         {"enter 8120 resumed", "leave 8120 8100", "enter 8100 fresh", "leave 8100 255"}},
    };
    // Whole vectors are compared, so an extra, missing or reordered framework line fails the case.
    // In the expected lists, the second number of a leave is the room entered next; a run closed
    // by its script ends with 255 there.
    for (const Case& c : cases) EXPECT_EQ(run(c.name, c.options, c.script), c.lines) << c.name;
}

TEST(DemoRoomsOptions, ResumeWithoutAStartRoomIsABadCommandLine) {
    test::TempDir dir;
    // The binary runs directly, without demo data. Output and errors go to one file, and stdin
    // comes from /dev/null so the game cannot wait on input.
    std::string command = "'" ZEF_GAME "' --backend headless --resume >'" + (dir / "resume.out") + "' 2>&1 </dev/null";
    int raw = std::system(command.c_str());
    auto out = test::read_file(dir / "resume.out");
    std::string text(out.begin(), out.end());
    // WIFEXITED must hold too, so a run killed by a signal also fails.
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) != 0);
    EXPECT_NE(text.find("--resume needs --start-room"), std::string::npos) << text;
}

}  // namespace
