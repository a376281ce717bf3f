// The room loop around chapter data preparation: a failed preparation from a
// chapter start, from room 5841 and from a loaded game reaches the main menu
// once, with one message and no chapter entered; the end records chapter 7.
#include <string>
#include <utility>
#include <vector>

#include "engine/archive.h"
#include "engine/window.h"
#include "game/chapter_data.h"
#include "game/rooms.h"
#include "game/startup.h"
#include "shell/chapter_start.h"
#include "tests/game/chapter_fixture.h"

namespace {

std::vector<std::string> calls;

void record(const std::string& what) { calls.push_back(what + " " + std::to_string(room_id)); }

class ChapterRoomLoop : public test::ChapterTest {
   protected:
    void SetUp() override {
        ChapterTest::SetUp();
        calls.clear();
        for (auto& main : room_mains) main = nullptr;
        for (auto& start : chapter_starts) start = [] { record("start"); };
        main_menu = [] {
            record("menu");
            room_id = 255;
        };
        room_mains[ROOM_H04] = [] {
            record("h04");
            room_id = 255;
        };
        room_mains[ROOM_C10] = [] {
            record("c10");
            chapter_check_flag = 0;
            room_id = 255;
        };
    }
};

TEST_F(ChapterRoomLoop, AFailedPreparationReachesTheMainMenuOnceWithOneMessage) {
    forge::ArchiveHead head;
    head.install_type = 1;
    head.installed_chapter = 0;
    start(head);  // the disc is empty: measuring fails on the first file
    struct Case {
        u16 room;
        u8 check_flag;
        u8 chapter;
    } cases[] = {{3000, 0, 2}, {5841, 0, 6}, {3101, 1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room);
        calls.clear();
        plat::headless::clear_message_boxes();
        loaded_chapter = 1;
        chapter_check_flag = c.check_flag;
        room_id = c.room;
        run_room_loop();
        EXPECT_EQ(calls, (std::vector<std::string>{"menu 6000"}));
        EXPECT_EQ(boxes().size(), 1u);
        EXPECT_NE(loaded_chapter, c.chapter);
        EXPECT_EQ(chapter_check_flag, 0);
        EXPECT_EQ(installed_chapter, 0);
    }
}

TEST_F(ChapterRoomLoop, ALoadedGameInAnInstalledChapterEntersItsRoom) {
    forge::ArchiveHead head;
    head.install_type = 1;
    head.installed_chapter = 0;
    start(head);
    write_disc(2);
    press_space_when_installed(2);
    loaded_chapter = 1;
    chapter_check_flag = 1;
    room_id = 3101;
    run_room_loop();
    EXPECT_EQ(calls, (std::vector<std::string>{"c10 3101"}));
    EXPECT_EQ(installed_chapter, 2);
    EXPECT_TRUE(boxes().empty());
}

// What a game loaded from the menu of the no-space panel leaves behind.
void load_a_chapter_3_game() {
    room_id = 7101;
    chapter_check_flag = 1;
    menu_request = 1;
}

TEST_F(ChapterRoomLoop, AGameLoadedAtTheNoSpacePanelMakesItsOwnChapterReadyInstead) {
    forge::ArchiveHead head;
    head.install_type = 1;
    head.installed_chapter = 0;
    start(head);
    write_disc(2);  // chapter 3 is not on the disc
    plat::headless::set_free_disk_bytes(0);
    at_tick(350, load_a_chapter_3_game);
    loaded_chapter = 1;
    room_id = 3000;
    run_room_loop();
    // Chapter 2 was left at the panel; chapter 3's preparation failed on its
    // first file; the main menu came once.
    EXPECT_EQ(calls, (std::vector<std::string>{"menu 6000"}));
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(boxes()[0].find("RESOURCE.M03"), std::string::npos) << boxes()[0];
    EXPECT_EQ(installed_chapter, 0);
    EXPECT_FALSE(data_has("RESOURCE\\RESOURCE.M02"));
}

// The window closed at the end panel: the files are in, the chapter is not entered.
class ClosingAtTheEndPanel : public ChapterRoomLoop, public ::testing::WithParamInterface<std::pair<u16, u8>> {};

TEST_P(ClosingAtTheEndPanel, EntersNoChapter) {
    auto [room, chapter] = GetParam();
    forge::ArchiveHead head;
    head.install_type = 1;
    head.installed_chapter = 0;
    start(head);
    write_disc(chapter);
    close_window_when_installed(chapter);
    loaded_chapter = 1;
    room_id = room;
    run_room_loop();
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(installed_chapter, chapter);
    EXPECT_EQ(room_id, 255);
    EXPECT_TRUE(boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(ChapterStartAndFinale, ClosingAtTheEndPanel,
                         ::testing::Values(std::pair<u16, u8>{3000, 2}, std::pair<u16, u8>{5841, 6}));

TEST_F(ChapterRoomLoop, TheEndOfTheGameRecordsChapter7) {
    forge::ArchiveHead head;
    head.install_type = 2;
    head.chapters_reached = 6;
    start(head);
    room_id = 5840;
    run_room_loop();
    EXPECT_EQ(calls, (std::vector<std::string>{"h04 5840"}));
    EXPECT_EQ(chapters_reached, 7);
    EXPECT_EQ(head_byte(2), 7);
}

}  // namespace
