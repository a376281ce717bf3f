// --start-room: start-up skips the start-up video, the logo and the title;
// chapter starts, a new game and the main menu are taken as they are; any
// other room is entered after its chapter's data is made ready and its
// chapter start has run, without recording the chapter as reached.
#include <string>
#include <vector>

#include "engine/archive.h"
#include "game/chapter_data.h"
#include "game/rooms.h"
#include "game/startup.h"
#include "engine/trace.h"
#include "tests/game/chapter_fixture.h"
#include "tools/forge/sound.h"

namespace {

std::vector<std::string> calls;

void start_double(u8 chapter) {
    calls.push_back("start " + std::to_string(chapter) + " at " + std::to_string(room_id) + " installed " +
                    std::to_string(installed_chapter));
}

template <u8 Chapter>
void start_chapter_double() {
    start_double(Chapter);
}

void room_double() {
    calls.push_back("room " + std::to_string(room_id));
    room_id = 255;
}

class StartRoom : public test::ChapterTest {
   protected:
    void SetUp() override {
        ChapterTest::SetUp();
        calls.clear();
        chapter_starts[1] = start_chapter_double<1>;
        chapter_starts[2] = start_chapter_double<2>;
        chapter_starts[3] = start_chapter_double<3>;
        chapter_starts[4] = start_chapter_double<4>;
        chapter_starts[5] = start_chapter_double<5>;
        chapter_starts[6] = start_chapter_double<6>;
        for (auto& main : room_mains) main = room_double;
        main_menu = [] {
            calls.push_back("menu " + std::to_string(room_id));
            room_id = 255;
        };
        ASSERT_TRUE(trace_open((dir_ / "trace.txt").c_str()));
    }
    void TearDown() override {
        trace_close();
        ChapterTest::TearDown();
    }
    std::string trace() {
        auto bytes = test::read_file(dir_ / "trace.txt");
        return std::string(bytes.begin(), bytes.end());
    }
    // A full installation with every chapter's background and sound archives,
    // as game_main reads it; no chapter reached yet.
    void write_full_installation() {
        forge::Resource000 archive;
        archive.head.install_type = 2;
        archive.head.chapters_reached = 0;
        forge::add_engine_items(archive, false);
        for (int chapter = 2; chapter <= 6; ++chapter)
            archive.items[forge::item::kChapterBackgrounds + chapter - 1] = forge::chapter_background_item(chapter);
        write_data(archive);
        write_ini();
        forge::Bytes tone = forge::build_wav_pcm(forge::make_tone(8000, 1, 400, 440.0f, 0.3f), 1, 8000, 8);
        forge::Bytes sounds = forge::build_sound_archive({{0, tone}});
        ASSERT_TRUE(forge::write_file(data("DATAA/DATAAA.000"), sounds));
        for (int chapter = 1; chapter <= 6; ++chapter)
            for (const char* kind : {"M", "S"})
                ASSERT_TRUE(forge::write_file(data("RESOURCE/RESOURCE." + std::string(kind) + "0" +
                                                   std::to_string(chapter)),
                                              sounds));
    }
};

struct WholeRun {
    u16 id;
    std::vector<std::string> calls;
    u8 head_byte_2;  // chapters reached afterwards (0 before)
};

void PrintTo(const WholeRun& run, std::ostream* os) { *os << run.id; }

class StartRoomRun : public StartRoom, public ::testing::WithParamInterface<WholeRun> {};

TEST_P(StartRoomRun, SkipsTheOpeningAndEntersTheRoomAfterItsChapterStart) {
    const WholeRun& c = GetParam();
    write_full_installation();
    start_room_given = true;
    start_room_option = c.id;
    EXPECT_EQ(game_main(), 0);
    EXPECT_EQ(calls, c.calls);
    EXPECT_TRUE(boxes().empty());
    // Only a chapter start records its chapter as reached.
    EXPECT_EQ(head_byte(2), c.head_byte_2);
    std::string t = trace();
    EXPECT_EQ(t.find("video "), std::string::npos) << t;
    std::string first = "start-room " + std::to_string(c.id) + "\nroom " + std::to_string(c.id) + "\n";
    ASSERT_NE(t.find("start-room "), std::string::npos) << t;
    EXPECT_EQ(t.substr(t.find("start-room "), first.size()), first) << t;
}

INSTANTIATE_TEST_SUITE_P(
    Ids, StartRoomRun,
    ::testing::Values(
        // Chapter starts and a new game lead to their first room as always.
        WholeRun{3000, {"start 2 at 3000 installed 0", "room 9030"}, 2},
        WholeRun{9000, {"start 1 at 9000 installed 0", "room 9020"}, 1},
        // The main menu runs no chapter start.
        WholeRun{6000, {"menu 6000"}, 0},
        // A room of chapter A: the start runs with room_id already the room.
        WholeRun{1100, {"start 1 at 1100 installed 0", "room 1100"}, 0},
        // Interludes belong to the chapter whose start leads to them.
        WholeRun{9010, {"start 1 at 9010 installed 0", "room 9010"}, 0},
        WholeRun{9040, {"start 3 at 9040 installed 0", "room 9040"}, 0},
        WholeRun{9050, {"start 4 at 9050 installed 0", "room 9050"}, 0},
        // The loop's own finale id is chapter E's.
        WholeRun{5841, {"start 6 at 5841 installed 0", "room 5841"}, 0}),
    [](const ::testing::TestParamInfo<WholeRun>& info) { return "Room" + std::to_string(info.param.id); });

TEST_F(StartRoom, LoadedChapterIsTheRoomsChapter) {
    write_full_installation();
    start_room_given = true;
    start_room_option = 9030;
    room_mains[ROOM_I03] = [] {
        calls.push_back("i03 chapter " + std::to_string(loaded_chapter));
        room_id = 255;
    };
    EXPECT_EQ(game_main(), 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"start 2 at 9030 installed 0", "i03 chapter 2"}));
}

// On a partial installation the chapter's files are copied in before its
// start runs; a preparation that fails leaves the loop at the main menu.
TEST_F(StartRoom, OnAPartialInstallationTheChaptersFilesAreCopiedFirst) {
    struct Case {
        u16 id;
        u8 chapter;
    } cases[] = {{9030, 2}, {1100, 1}};
    forge::ArchiveHead head;
    head.install_type = 1;
    head.installed_chapter = 0;
    head.chapters_reached = 0;
    start(head);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        calls.clear();
        write_disc(c.chapter);
        press_space_when_installed(c.chapter);
        enter_start_room(c.id);
        run_room_loop();
        std::string at = " at " + std::to_string(c.id) + " installed " + std::to_string(c.chapter);
        EXPECT_EQ(calls, (std::vector<std::string>{"start " + std::to_string(c.chapter) + at,
                                                   "room " + std::to_string(c.id)}));
        EXPECT_EQ(installed_chapter, c.chapter);
        EXPECT_EQ(loaded_chapter, c.chapter);
        char name[64];
        chapter_file_name(c.chapter, 0, name, sizeof name);
        EXPECT_TRUE(data_has(name)) << name;
        EXPECT_EQ(head_byte(2), 0);
        EXPECT_TRUE(boxes().empty());
    }
}

TEST_F(StartRoom, AFailedPreparationLeavesTheLoopAtTheMainMenu) {
    forge::ArchiveHead head;
    head.install_type = 1;
    head.installed_chapter = 0;
    start(head);  // the disc is empty
    enter_start_room(3101);
    EXPECT_EQ(room_id, 6000);
    run_room_loop();
    EXPECT_EQ(calls, (std::vector<std::string>{"menu 6000"}));
    EXPECT_EQ(boxes().size(), 1u);
    std::string t = trace();
    ASSERT_NE(t.find("start-room "), std::string::npos) << t;
    // The line comes before the preparation's own lines; the menu follows.
    EXPECT_LT(t.find("start-room 3101\n"), t.find("install source: "));
    EXPECT_EQ(t.substr(t.size() - 10), "room 6000\n") << t;
}

TEST(StartRoomIds, ListedIdsAndTheirChapters) {
    struct Case {
        u16 id;
        bool listed;
        u8 chapter;
    } cases[] = {
        {1000, true, 1}, {3000, true, 2}, {7000, true, 3}, {2000, true, 4}, {4000, true, 5}, {5000, true, 6},
        {9000, true, 1}, {6000, true, 1}, {1100, true, 1}, {3251, true, 2}, {7039, true, 3}, {2200, true, 4},
        {4170, true, 5}, {5110, true, 6}, {5822, true, 6}, {5840, true, 6}, {5841, true, 6}, {9010, true, 1},
        {9020, true, 1}, {9030, true, 2}, {9040, true, 3}, {9050, true, 4}, {1053, false, 1}, {0, false, 1},
        {255, false, 1}, {8100, true, 1}, {8104, true, 1}, {8110, true, 1}, {8111, true, 1}, {8112, false, 1}, {8120, true, 1}, {8121, false, 1}, {9060, false, 1}, {65535, false, 6},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(start_room_listed(c.id), c.listed) << c.id;
        EXPECT_EQ(chapter_of_start_room(c.id), c.chapter) << c.id;
    }
}

}  // namespace
