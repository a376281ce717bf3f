// The demo's rows of the shared room services, headless from the command
// line on the forged demo data: the lever's take (its line, the clip through
// the sequence player and its room samples; every take again) and the demo
// close-up's music handed over and back.
#include <sys/wait.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/demo_data.h"
#include "tests/support/support.h"
#include "tools/forge/demo.h"

namespace {

class DemoLeverAndMusicProgram : public ::testing::Test {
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
    // The trace of a run that ends with the script's close.
    static std::vector<std::string> run(const std::string& name, const std::string& options,
                                        const std::string& script) {
        return test::run_game(ZEF_GAME, dir_->path(), name, options, script).trace;
    }
    static test::TempDir* dir_;
};
test::TempDir* DemoLeverAndMusicProgram::dir_ = nullptr;

size_t find_from(const std::vector<std::string>& lines, size_t from, const std::string& head) {
    for (size_t i = from; i < lines.size(); ++i)
        if (lines[i].rfind(head, 0) == 0) return i;
    return lines.size();
}

bool is_group_1_sample(const std::string& line) {
    for (int slot = 4; slot <= 7; ++slot)
        if (line == "sound room " + std::to_string(slot) + " G" + std::to_string(slot + 10)) return true;
    return false;
}

TEST_F(DemoLeverAndMusicProgram, TakingTheLeverSaysItsLineAndPlaysTheClipEachTime) {
    bool variants[2] = {false, false};
    for (int seed : {0, 1}) {
        std::string name = "lever-" + std::to_string(seed);
        auto lines = run(name, "--seed " + std::to_string(seed) + " --start-room 8100",
                         "idle 3000\nmove @7\nwait 30\nclick @7\nuntil 3000 sequence\nidle 3000\n"
                         "move @7\nwait 30\nclick @7\nuntil 3000 sequence\nidle 3000\n");
        size_t at = 0;
        for (int take = 0; take < 2; ++take) {
            at = find_from(lines, at, "handler 314");
            ASSERT_LT(at, lines.size()) << name << " take " << take;
            size_t say = find_from(lines, at, "say 1 1 ");
            ASSERT_LT(say, lines.size()) << name;
            ASSERT_TRUE(lines[say].rfind("say 1 1 0 ", 0) == 0 || lines[say].rfind("say 1 1 1 ", 0) == 0)
                << lines[say];
            variants[lines[say][8] - '0'] = true;
            size_t clip = find_from(lines, say, "sequence 8 ");
            ASSERT_LT(clip, lines.size()) << name;
            EXPECT_EQ(lines[clip], "sequence 8 8");
            // Its room samples of group 1, at steps 2 and 6.
            int samples = 0;
            size_t next = find_from(lines, clip + 1, "handler ");
            for (size_t i = clip; i < next; ++i) samples += is_group_1_sample(lines[i]);
            EXPECT_GE(samples, 2) << name << " take " << take;
            at = clip + 1;
        }
    }
    // rand() % 2 chose both variants over the takes.
    EXPECT_TRUE(variants[0] && variants[1]);
}

TEST_F(DemoLeverAndMusicProgram, TheCloseUpHandsTheMusicOverAndBack) {
    auto lines = run("close-up-music", "--seed 0 --start-room 8110",
                     "wait 100\nmove 950 624\nwait 30\nclick 950 624\nwait 300\n");
    size_t enter = find_from(lines, 0, "enter 8110 fresh");
    size_t music = find_from(lines, enter, "sound music 1 ");
    size_t fade = find_from(lines, music, "fade music 1 0 ");
    size_t leave = find_from(lines, fade, "leave 8110 8102");
    EXPECT_LT(enter, lines.size());
    EXPECT_LT(music, lines.size());
    EXPECT_LT(fade, lines.size());
    EXPECT_LT(leave, lines.size());
    // Entry 8111 goes straight back: no music of its own.
    lines = run("close-up-8111", "--seed 0 --start-room 8111", "wait 300\n");
    EXPECT_EQ(find_from(lines, 0, "sound music 1 "), lines.size());
}

}  // namespace
