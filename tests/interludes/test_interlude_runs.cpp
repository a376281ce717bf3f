// The interlude rooms played by the game itself, headless on the forged demo
// data: the new game's opening (9020) into room I01 (9010) and on to 1103,
// the chapters' openings, and Esc in each.
#include <string>
#include <vector>

#include "tests/support/demo_data.h"
#include "tests/support/support.h"

namespace {

// Fixture that shares one directory of forged demo data, built once per suite, across every test
// here; each test then launches the game on it at a chosen room.
class InterludeRuns : public ::testing::Test {
   protected:
    static void SetUpTestSuite() {
        dir_ = new test::TempDir;
        std::string error;
        // A failed build stops the suite's setup, and the error text from demo_data is printed
        // with the failure.
        ASSERT_TRUE(test::demo_data(*dir_ / "demo", &error)) << error;
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    // Starts the game with seed 1 at the given room, feeds it the headless script, and returns
    // only the trace lines it produced.
    static std::vector<std::string> run(const std::string& name, u16 room, const std::string& script) {
        return test::run_game(ZEF_GAME, dir_->path(), name, "--seed 1 --start-room " + std::to_string(room), script,
                              45000)
            .trace;
    }
    static test::TempDir* dir_;
};
test::TempDir* InterludeRuns::dir_ = nullptr;

// Compares just the first head.size() characters, so an empty head matches every line.
bool starts_with(const std::string& s, const std::string& head) { return s.compare(0, head.size(), head) == 0; }

// Each head found after the one before; the first missing one, else "".
std::string missing_in_order(const std::vector<std::string>& lines, const std::vector<std::string>& heads) {
    // The cursor moves past each match, so two heads need two distinct lines in that order; e.g.
    // "say 1 3 0" then "say 1 3 1" cannot both match one line.
    size_t at = 0;
    for (const std::string& h : heads) {
        while (at < lines.size() && !starts_with(lines[at], h)) ++at;
        if (at == lines.size()) return h;
        ++at;
    }
    return "";
}

// Unlike missing_in_order, looks anywhere in the trace, ignoring order.
bool has(const std::vector<std::string>& lines, const std::string& head) {
    for (const std::string& l : lines)
        if (starts_with(l, head)) return true;
    return false;
}

TEST_F(InterludeRuns, TheOpeningPlaysItsPicturesVoicesAndVideosAndEntersI01) {
    // The script ends the run once room 9010 is entered, so the trace stops there.
    auto lines = run("opening", 9020, "until 45000 room 9010\n");
    EXPECT_EQ(missing_in_order(lines, {"room 9020", "sound music 0 M20", "video DATAVI16.001 1-2512",
                                       "sound music 2 G111", "sound sound 1 G110", "say 1 0 0 \"", "say 1 1 0 \"",
                                       "video DATAVI18.001 1-800", "video DATAVI18.001 816-1030", "say 1 3 0",
                                       "say 1 3 1", "say 1 3 2", "fade music 2 0 14000", "room 9010"}),
              "");
    // The trailing space keeps group 1 from matching a line such as "particles 10 ".
    for (int g = 0; g < 4; ++g) EXPECT_TRUE(has(lines, "particles " + std::to_string(g) + " ")) << g;
}

TEST_F(InterludeRuns, RoomI01PlaysI13TheI15DialogueAndI14ThenA10) {
    auto lines = run("i01", 9010, "until 45000 room 1103\n");
    EXPECT_EQ(missing_in_order(lines, {"video DATAVI13.001 1-1287", "say 1 2 1", "say 1 2 2", "say 1 3 0", "say 1 3 1",
                                       "say 1 4 0", "say 1 4 1", "say 1 4 2", "say 1 2 3", "say 1 2 4", "say 1 4 3",
                                       "say 1 4 4", "say 1 3 2", "say 1 3 3", "say 1 2 5", "say 1 2 6",
                                       "sound music 0 M21", "say 1 2 7", "fade sound 1 0 3000",
                                       "video DATAVI14.001 1-1925", "room 1103"}),
              "");
}

TEST_F(InterludeRuns, EscEarlyInTheOpeningGoesStraightToA10) {
    // Esc 100 into the opening must skip room 9010 entirely and reach 1103.
    auto lines = run("opening-esc", 9020, "wait 100\nkey esc\nuntil 45000 room 1103\n");
    EXPECT_TRUE(has(lines, "room 1103"));
    EXPECT_FALSE(has(lines, "room 9010"));
}

TEST_F(InterludeRuns, EscDuringI13SkipsTheDialogueAndI14) {
    // Waits for the I13 video to start, then presses Esc shortly after, before any of the
    // dialogue.
    auto lines = run("i01-esc", 9010, "until 3000 video DATAVI13\nwait 50\nkey esc\nuntil 45000 room 1103\n");
    EXPECT_TRUE(has(lines, "room 1103"));
    EXPECT_FALSE(has(lines, "say 1 2 1"));
    EXPECT_FALSE(has(lines, "video DATAVI14"));
}

TEST_F(InterludeRuns, TheChapterOpeningsLeadToTheirChapters) {
    const struct {
        u16 room;
        const char* next;
    } rows[] = {{9030, "room 3020"}, {9040, "room 7100"}, {9050, "room 2010"}};
    for (const auto& r : rows) {
        auto lines = run("opening-" + std::to_string(r.room), r.room, std::string("until 45000 ") + r.next + "\n");
        EXPECT_EQ(missing_in_order(lines, {"sound music 2 G111", r.next}), "") << r.room;
    }
    // Esc after G111 in 9050 still reaches room 2010, and line "say 1 30 1" is never spoken.
    auto lines = run("opening-9050-esc", 9050, "until 3000 sound music 2 G111\nwait 100\nkey esc\nuntil 45000 room 2010\n");
    EXPECT_EQ(missing_in_order(lines, {"sound music 2 G111", "room 2010"}), "");
    EXPECT_FALSE(has(lines, "say 1 30 1"));
}

}  // namespace
