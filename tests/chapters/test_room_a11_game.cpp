// Room A11 headless on the forged demo data, from the command line: each
// entry, the rock, the glasses, the way down and the exits, and the test
// video of entry 1113 with Esc during it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/demo_data.h"
#include "tests/support/support.h"

namespace {

class RoomA11Program : public ::testing::Test {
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
        return test::run_game(ZEF_GAME, dir_->path(), name, "--seed 0 " + options, script, 40000);
    }
    static test::TempDir* dir_;
};
test::TempDir* RoomA11Program::dir_ = nullptr;

// The lines of a trace that begin with one of the heads, in order.
std::vector<std::string> lines_of(const std::vector<std::string>& trace, std::initializer_list<const char*> heads) {
    std::vector<std::string> out;
    for (const std::string& line : trace)
        for (const char* head : heads)
            if (line.rfind(head, 0) == 0) out.push_back(line);
    return out;
}
bool has(const std::vector<std::string>& trace, const std::string& prefix) {
    return std::any_of(trace.begin(), trace.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
}

// The verb a hotspot offers comes with the pointer over it; a right click
// takes the other of its pair.
constexpr const char* kLookAtRock = "move @1\nwait 20\nclick @1\nidle 4000\n";
constexpr const char* kUseRock = "move @1\nwait 20\nrclick @1\nwait 10\nclick @1\nidle 8000\n";
constexpr const char* kTakeGlasses = "move @6\nwait 20\nrclick @6\nwait 10\nclick @6\nidle 12000\n";
constexpr const char* kLeaveByJungle = "move @3\nwait 20\nclick @3\nwait 3000\n";

TEST_F(RoomA11Program, TheLowerEntryRockGlassesAndJungle) {
    test::GameRun r = run("a11_1110", "--start-room 1110",
                          std::string("idle 4000\n") + kLookAtRock + kUseRock + kTakeGlasses + kLeaveByJungle);
    ASSERT_EQ(r.status, 0) << r.output;
    const std::vector<std::string> wanted = {
        "level lower", "enter 1110 fresh", "sound sound 0 S30", "entry 1110", "level lower",
        "handler 304", "say 1 2 0", "handler 301", "say 1 1 0", "say 1 1 1", "sequence 8 71",
        "handler 312", "say 1 9 1", "say 1 10 0", "inventory add 13", "say 1 10 1", "sequence 18 133",
        "inventory add 12", "say 1 10 2", "handler 307", "leave 1110 1052",
    };
    std::vector<std::string> got =
        lines_of(r.trace, {"level ", "enter ", "sound sound", "entry ", "handler 3", "say 1 ", "sequence ",
                           "inventory add", "leave "});
    // Each wanted line in order (others between them are fine).
    size_t at = 0;
    for (const std::string& want : wanted) {
        auto it = std::find_if(got.begin() + static_cast<long>(at), got.end(),
                               [&](const std::string& l) { return l.rfind(want, 0) == 0; });
        ASSERT_NE(it, got.end()) << "missing after line " << at << ": " << want;
        at = static_cast<size_t>(it - got.begin()) + 1;
    }
}

TEST_F(RoomA11Program, TheArrivalOfEntry1111) {
    test::GameRun r = run("a11_1111", "--start-room 1111", "idle 20000\n");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(lines_of(r.trace, {"sequence ", "say 1 0 "}).size(), 6u);
    EXPECT_EQ(lines_of(r.trace, {"sequence "}),
              (std::vector<std::string>{"sequence 16 91", "sequence 20 94"}));
    EXPECT_TRUE(has(r.trace, "say 1 0 3"));
    EXPECT_FALSE(has(r.trace, "walk: no route"));
}

TEST_F(RoomA11Program, TheUpperEntryTheWayDownAndTheEndOfTheJungle) {
    test::GameRun down = run("a11_1112_down", "--start-room 1112",
                             "idle 4000\nmove @5\nwait 20\nclick @5\nidle 20000\n");
    ASSERT_EQ(down.status, 0) << down.output;
    EXPECT_EQ(lines_of(down.trace, {"level ", "sequence ", "handler 302"}),
              (std::vector<std::string>{"level lower", "level upper", "handler 302", "sequence 10 64",
                                        "sequence 30 42", "level lower"}));

    test::GameRun end = run("a11_1112_end", "--start-room 1112", "idle 4000\nmove @4\nwait 20\nclick @4\nwait 3000\n");
    ASSERT_EQ(end.status, 0) << end.output;
    EXPECT_TRUE(has(end.trace, "handler 309"));
    EXPECT_TRUE(has(end.trace, "leave 1112 1091"));
}

// Esc neither ends nor skips the test video: it goes on from where it
// stopped to its last frame, and then the room loop ends.
TEST_F(RoomA11Program, TheTestVideoOfEntry1113PlaysWholeWithEsc) {
    test::GameRun r = run("a11_1113", "--start-room 1113", "wait 300\nkey esc\nwait 300\nkey esc\n");
    ASSERT_EQ(r.status, 0) << r.output;
    std::vector<std::string> videos = lines_of(r.trace, {"video "});
    ASSERT_GE(videos.size(), 1u);
    for (const std::string& v : videos) EXPECT_NE(v.find("-1499"), std::string::npos) << v;
    EXPECT_EQ(videos.front(), "video DATAVTEST.001 1-1499");
    EXPECT_TRUE(has(r.trace, "leave 1113 255"));
}

}  // namespace
