// Room A09 headless on the forged demo data, from the command line: the
// arrival from the jungle and the sign, and the crossing played whole and
// with Esc during its first line.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/demo_data.h"
#include "tests/support/support.h"

namespace {

class RoomA09Program : public ::testing::Test {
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
    static test::GameRun run(const std::string& name, const std::string& options, const std::string& script) {
        return test::run_game(ZEF_GAME, dir_->path(), name, "--seed 0 " + options, script, 80000);
    }
    static test::TempDir* dir_;
};
test::TempDir* RoomA09Program::dir_ = nullptr;

::testing::AssertionResult in_order(const std::vector<std::string>& lines, const std::vector<std::string>& heads) {
    size_t at = 0;
    for (const std::string& line : lines)
        if (at < heads.size() && line.rfind(heads[at], 0) == 0) ++at;
    if (at == heads.size()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "missing \"" << heads[at] << "\" after " << at << " found";
}
int count(const std::vector<std::string>& trace, const std::string& head) {
    return static_cast<int>(
        std::count_if(trace.begin(), trace.end(), [&](const std::string& l) { return l.rfind(head, 0) == 0; }));
}

TEST_F(RoomA09Program, TheArrivalFromTheJungleThenTheSign) {
    test::GameRun r = run("a09_1091", "--start-room 1091", "idle 20000\nmove @1\nwait 20\nclick @1\nidle 20000\n");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(in_order(r.trace, {"enter 1091 fresh", "sound sound 1 S31", "fade sound 1 0.5 500", "entry 1091",
                                   "sound music 1 M7", "fade music 1 0.6 1000", "say 1 0 0", "say 1 0 1",
                                   "sequence 16 42", "say 1 0 2", "say 1 0 3", "handler 301",
                                   "video DATAVA09.001 10-10", "video DATAVA09.001 10-165", "say 1 1 1"}));
}

// Object 7 from the panel onto the bridge: the crossing, the closing video
// over its whole range and chapter C; with Esc during the first line the
// rest of the crossing is passed over, the rest still happens.
TEST_F(RoomA09Program, TheCrossingWholeAndWithEsc) {
    const std::string take7 =
        "idle 20000\nkey tab\nuntil 300 inventory open\nwait 30\nmove #7\nwait 30\nclick #7\nuntil 300 inventory "
        "hold 7\nwait 30\nkey tab\nuntil 300 inventory close\nwait 30\nmove @3\nwait 30\nclick @3\n";
    for (bool esc : {false, true}) {
        SCOPED_TRACE(esc);
        test::GameRun r = run(esc ? "a09_1090_esc" : "a09_1090", "--start-room 1090",
                              take7 + (esc ? "until 2000 say 1 12\nwait 20\nkey esc\n" : "") +
                                  "until 60000 room 9030\nwait 100\n");
        ASSERT_EQ(r.status, 0) << r.output;
        std::vector<std::string> heads = {"entry 1090", "inventory add 10", "inventory add 16", "inventory add 7",
                                          "handler 313",  "say 1 12 7"};
        if (!esc)
            for (const char* h : {"say 1 12 0", "say 1 12 1", "say 1 12 2", "say 1 12 3", "say 1 12 4", "say 1 12 5",
                                  "sequence 18 214"})
                heads.push_back(h);
        for (const char* h : {"inventory remove 7", "video DATAVA08.001 1-2450", "cue at 800", "say 1 50 0",
                              "say 1 50 3", "cue at 2260", "leave 1090 3000", "room 3000", "chapter start C",
                              "room 9030"})
            heads.push_back(h);
        EXPECT_TRUE(in_order(r.trace, heads));
        EXPECT_EQ(count(r.trace, "sequence 18"), esc ? 0 : 1);
        EXPECT_EQ(count(r.trace, "say 1 12 1"), esc ? 0 : 1);
    }
}

}  // namespace

namespace {

// Chapter A's story path as forge demo writes it, from the arrival in A10
// into chapter C's start; one test for each seed.
class ChapterAWalkthrough : public RoomA09Program, public ::testing::WithParamInterface<const char*> {};

TEST_P(ChapterAWalkthrough, ReachesChapterC) {
    const std::string seed = GetParam();
    const std::vector<u8> bytes = test::read_file(*dir_ / "demo/walkthrough/a.script");
    const std::string script(bytes.begin(), bytes.end());
    ASSERT_FALSE(script.empty());
    test::GameRun r = test::run_game(ZEF_GAME, dir_->path(), "walk" + seed, "--seed " + seed + " --start-room 1103",
                                     script, 3000000);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(count(r.trace, "script timeout"), 0);
    EXPECT_EQ(count(r.trace, "script miss"), 0);
    EXPECT_TRUE(in_order(r.trace, {"room 1103", "room 1081", "room 1102", "room 1051", "room 1111", "room 1091",
                                   "room 3000", "chapter start C", "room 9030"}));
}

INSTANTIATE_TEST_SUITE_P(Seeds, ChapterAWalkthrough, ::testing::Values("0", "7"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string("seed") + info.param;
                         });

}  // namespace
