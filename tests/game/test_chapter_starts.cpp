// Chapter starts, set loaders and the chapter switch: the tables of every
// chapter, the fresh start's inventory, chapter A's sentence copies, the
// switch's edge cases, the rebuild after a pixel format change, and the
// chapter start that --start-room runs before the room it enters.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "chapters/common/story_variables.h"
#include "engine/archive.h"
#include "engine/game_state.h"
#include "engine/memory.h"
#include "engine/trace.h"
#include "game/archive_pictures.h"
#include "game/rooms.h"
#include "game/startup.h"
#include "scene/character_sprites.h"
#include "scene/clicks.h"
#include "scene/hooks.h"
#include "scene/inventory.h"
#include "scene/player_tick.h"
#include "scene/status_line.h"
#include "scene/stock_replies.h"
#include "scene/text_tables.h"
#include "shell/chapter_start.h"
#include "tests/game/chapter_fixture.h"
#include "tools/forge/sound.h"

namespace {

std::vector<std::string> calls;

// What the room finds on entry: its id and the objects carried.
void room_double() {
    std::string carried;
    for (int slot = 1; slot <= inventory_count; ++slot) carried += " " + std::to_string(inventory_slots[slot]);
    calls.push_back("room " + std::to_string(room_id) + " carrying" + carried);
    room_id = 255;
}

class ChapterStarts : public test::ChapterTest {
   protected:
    void SetUp() override {
        ChapterTest::SetUp();
        calls.clear();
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
    // Every chapter's pointer sheet, background and panel pictures.
    forge::Resource000 complete_archive() {
        forge::Resource000 archive;
        archive.head.install_type = 2;
        archive.head.chapters_reached = 0;
        forge::add_engine_items(archive, true);
        return archive;
    }
    // A started engine on a full installation of every chapter's items.
    void start_complete() {
        forge::ArchiveHead head;
        head.install_type = 2;
        start(head);
        write_data(complete_archive());
        ASSERT_EQ(read_archive_head(), 1);
    }
    // The whole game's start-up on a full installation.
    void write_full_installation() {
        write_data(complete_archive());
        write_ini();
        forge::Bytes tone = forge::build_wav_pcm(forge::make_tone(8000, 1, 400, 440.0f, 0.3f), 1, 8000, 8);
        forge::Bytes sounds = forge::build_sound_archive({{0, tone}});
        ASSERT_TRUE(forge::write_file(data("DATAA/DATAAA.000"), sounds));
        for (int chapter = 1; chapter <= 6; ++chapter)
            for (const char* kind : {"M", "S"})
                ASSERT_TRUE(forge::write_file(
                    data("RESOURCE/RESOURCE." + std::string(kind) + "0" + std::to_string(chapter)), sounds));
    }
};

struct Start {
    u16 id;
    char chapter;        // 0: no chapter start
    const char* objects;  // carried after the start
    u16 entered;         // the room entered next
};
void PrintTo(const Start& s, std::ostream* os) { *os << s.id; }

class StartRoomChapterStart : public ChapterStarts, public ::testing::WithParamInterface<Start> {};

TEST_P(StartRoomChapterStart, TheChapterStartComesBeforeTheRoom) {
    const Start& c = GetParam();
    write_full_installation();
    for (auto& main : room_mains) main = room_double;
    main_menu = [] {
        calls.push_back("menu");
        room_id = 255;
    };
    start_room_given = true;
    start_room_option = c.id;
    EXPECT_EQ(game_main(), 0);
    EXPECT_TRUE(boxes().empty()) << boxes()[0];
    std::string t = trace();
    std::string room = "room " + std::to_string(c.entered) + "\n";
    size_t entered = t.rfind(room);
    ASSERT_NE(entered, std::string::npos) << t;
    if (!c.chapter) {
        EXPECT_EQ(t.find("chapter "), std::string::npos) << t;
        EXPECT_EQ(calls, std::vector<std::string>{"menu"});
        return;
    }
    std::string start = "chapter set " + std::string(1, c.chapter) + "\nchapter start " +
                        std::string(1, c.chapter) + c.objects + "\n";
    size_t at = t.find(start);
    ASSERT_NE(at, std::string::npos) << t;
    EXPECT_LT(at, entered) << t;
    // Once only.
    EXPECT_EQ(t.find("chapter ", at + start.size()), std::string::npos) << t;
    EXPECT_EQ(calls, std::vector<std::string>{"room " + std::to_string(c.entered) + " carrying" + c.objects});
}

INSTANTIATE_TEST_SUITE_P(
    Ids, StartRoomChapterStart,
    ::testing::Values(
        // The chapter starts and a new game.
        Start{9000, 'A', "", 9020}, Start{1000, 'A', "", 1100}, Start{3000, 'C', " 1", 9030},
        Start{7000, 'G', "", 9040}, Start{2000, 'B', " 1 2", 9050}, Start{4000, 'D', "", 4120},
        Start{5000, 'E', "", 5010},
        // The main menu starts no chapter.
        Start{6000, 0, "", 6000},
        // A room of each chapter.
        Start{1100, 'A', "", 1100}, Start{3101, 'C', " 1", 3101}, Start{7010, 'G', "", 7010},
        Start{2010, 'B', " 1 2", 2010}, Start{4060, 'D', "", 4060}, Start{5030, 'E', "", 5030},
        // The interludes, a closing room and a demo room.
        Start{9010, 'A', "", 9010}, Start{9020, 'A', "", 9020}, Start{9030, 'C', " 1", 9030},
        Start{9040, 'G', "", 9040}, Start{9050, 'B', " 1 2", 9050}, Start{5820, 'E', "", 5820},
        Start{8100, 'A', "", 8100}),
    [](const ::testing::TestParamInfo<Start>& info) { return "Room" + std::to_string(info.param.id); });

struct ChapterTables {
    char letter;
    void (*load)();
    void (*start)();
    std::vector<u8> icons;    // entries 1..n
    std::vector<u8> cursors;  // entries 1..n
    std::vector<u8> carried;  // after a fresh start, slot by slot
};

std::vector<u8> counting(int first_object, int last_object, int value, int step) {
    std::vector<u8> out;
    for (int k = first_object; k <= last_object; ++k) out.push_back(static_cast<u8>(value + step * (k - first_object)));
    return out;
}
std::vector<u8> join(std::vector<u8> a, const std::vector<u8>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::vector<ChapterTables>& chapter_tables() {
    static const std::vector<ChapterTables> tables = {
        {'A', load_chapter_a_set, start_chapter_a,
         {0, 17, 24, 11, 1, 20, 6, 4, 9, 8, 10, 2, 14, 16, 7, 18, 5, 3, 21},
         {15, 51, 65, 37, 17, 57, 27, 23, 33, 31, 35, 19, 43, 47, 29, 53, 25, 21, 59}, {}},
        {'C', load_chapter_c_set, start_chapter_c, join({0}, counting(2, 21, 1, 1)), counting(1, 21, 15, 2), {1}},
        {'G', load_chapter_g_set, start_chapter_g, join({0}, counting(2, 17, 1, 1)), counting(1, 17, 15, 2), {}},
        {'B', load_chapter_b_set, start_chapter_b, join({0}, counting(2, 21, 1, 1)),
         join(join(counting(1, 15, 15, 2), {63}), counting(17, 21, 45, 2)), {1, 2}},
        {'D', load_chapter_d_set, start_chapter_d, join({0}, counting(2, 18, 1, 1)), counting(1, 18, 15, 2), {}},
        {'E', load_chapter_e_set, start_chapter_e, join({13}, counting(2, 13, 1, 1)),
         join({41}, counting(2, 13, 17, 2)), {}},
    };
    return tables;
}

// Each set loader puts the chapter's icons (all others 0) and pointer
// shapes in place, the stock replies into slots 2-37 and the empty handler
// into the rest of 0-300.
TEST_F(ChapterStarts, EachChaptersIconAndCursorTables) {
    start_complete();
    for (const ChapterTables& c : chapter_tables()) {
        SCOPED_TRACE(std::string(1, c.letter));
        std::fill(object_icon, object_icon + kInventoryObjects, u8{99});
        std::fill(handler_table, handler_table + kHandlerSlots, nullptr);
        c.load();
        size_t n = c.icons.size();
        ASSERT_EQ(c.cursors.size(), n);
        std::vector<u8> icons(object_icon + 1, object_icon + 1 + n);
        std::vector<u8> cursors(object_cursor + 1, object_cursor + 1 + n);
        EXPECT_EQ(icons, c.icons);
        EXPECT_EQ(cursors, c.cursors);
        EXPECT_EQ(object_icon[0], 0);
        EXPECT_TRUE(std::all_of(object_icon + n + 1, object_icon + kInventoryObjects, [](u8 v) { return v == 0; }));
        for (int slot = 0; slot <= 300; ++slot) {
            Handler expected = slot >= 2 && slot <= 37 ? stock_reply_handlers[slot - 2] : nullptr;
            if (expected) EXPECT_EQ(handler_table[slot], expected) << slot;
            else EXPECT_NE(handler_table[slot], nullptr) << slot;
        }
        EXPECT_EQ(handler_table[301], nullptr);
        EXPECT_NE(trace().find(std::string("chapter set ") + c.letter + "\n"), std::string::npos);
    }
    EXPECT_TRUE(boxes().empty());
}

// A fresh start empties whatever the previous game carried, the object in
// hand included, before it places the chapter's own objects.
TEST_F(ChapterStarts, AFreshStartEmptiesThePreviousInventoryFirst) {
    start_complete();
    for (const ChapterTables& c : chapter_tables()) {
        SCOPED_TRACE(std::string(1, c.letter));
        for (int i = 0; i < kInventoryObjects; ++i) {
            inventory_slots[i] = static_cast<u8>(80 - i);
            object_slot[i] = static_cast<u8>(i % 48);
        }
        inventory_count = 48;
        held_object.store(77);
        held_object_slot = 12;
        held_object_cursor_offset = 1;
        cursor_mode = 65;
        std::fill(object_story_state, object_story_state + kObjectStoryStates, u8{7});
        c.start();
        EXPECT_EQ(inventory_count, c.carried.size());
        for (int slot = 0; slot < kInventoryObjects; ++slot) {
            u8 expected = slot >= 1 && slot <= static_cast<int>(c.carried.size()) ? c.carried[slot - 1] : 0;
            EXPECT_EQ(inventory_slots[slot], expected) << slot;
        }
        for (int object = 0; object < kInventoryObjects; ++object) {
            auto it = std::find(c.carried.begin(), c.carried.end(), object);
            u8 expected = object && it != c.carried.end() ? static_cast<u8>(it - c.carried.begin() + 1) : 0;
            EXPECT_EQ(object_slot[object], expected) << object;
        }
        EXPECT_EQ(held_object.load(), 0);
        EXPECT_EQ(held_object_slot, 0);
        EXPECT_EQ(held_object_cursor_offset, 0);
        EXPECT_EQ(cursor_mode, 0);
        EXPECT_TRUE(std::all_of(object_story_state, object_story_state + kObjectStoryStates,
                                [](u8 v) { return v == 0; }));
        // The new-game values of the chapter's objects.
        size_t n = c.icons.size();
        EXPECT_EQ(object_state[0], 0);
        for (size_t i = 1; i <= n; ++i) EXPECT_EQ(object_state[i], 2) << i;
    }
}

// The story variables of a chapter go to their start values.
TEST(StoryVariables, EachTakesItsStartValueInItsWidth) {
    u8 flag = 9;
    u16 word = 0xBEEF;
    u32 count = 0xDEADBEEF;
    u8 beside[2] = {5, 5};
    const StoryVariable entries[] = {
        {"flag", &flag, 1, 1, 0, 1}, {"word", &word, 2, 1, 1, 0}, {"count", &count, 4, 1, 3, 3}, {"beside", &beside[0], 1, 1, 7, 0}};
    reset_story_variables({entries, 4, 8});
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(word, 0);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(beside[0], 0);
    EXPECT_EQ(beside[1], 5);
}

// Chapter A's object 19 takes its sentence on object 20 on each of objects
// 1-18 as well; no other chapter copies it.
TEST_F(ChapterStarts, ChapterAsSentenceCopies) {
    start_complete();
    struct Case {
        void (*load)();
        bool copies;
    } cases[] = {{load_chapter_a_set, true}, {load_chapter_c_set, false}, {load_chapter_e_set, false}};
    for (const Case& c : cases) {
        for (int target = 0; target < kTextObjects; ++target) store_text(object_on_object_texts[19][target], "alt");
        store_text(object_on_object_texts[19][20], "BEFESTIGE # AN @");
        c.load();
        std::string source = object_on_object_texts[19][20];
        // A chapter whose texts empty the table has no sentence to copy.
        for (int target = 1; target <= 18; ++target)
            EXPECT_EQ(!source.empty() && std::string(object_on_object_texts[19][target]) == source, c.copies)
                << target;
        // The copies stop at object 18.
        if (c.copies) {
            EXPECT_NE(std::string(object_on_object_texts[19][21]), source);
        }
    }
}

// The switch: the chapter's set only when another is loaded, the refresh
// every time; ids of no chapter run no chapter step but the rest.
TEST_F(ChapterStarts, SwitchChapterLoadsASetOnlyWhenTheChapterDiffers) {
    start_complete();
    struct Case {
        u16 room;
        u8 loaded_before;
        u8 loaded_after;
        int sets;  // "chapter set" lines
    } cases[] = {
        {3101, 1, 2, 1}, {3101, 2, 2, 0}, {2010, 2, 4, 1}, {7010, 7, 3, 1}, {8100, 3, 1, 1},
        {9020, 4, 4, 0}, {6000, 5, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room);
        trace_close();
        ASSERT_TRUE(trace_open((dir_ / "trace.txt").c_str()));
        room_id = c.room;
        loaded_chapter = c.loaded_before;
        current_action[2] = 0;
        store_text(pending_status_text, "NIMM DIE KERZE");
        status_label_frozen = 1;
        status_colour = 10;
        switch_chapter();
        EXPECT_EQ(loaded_chapter, c.loaded_after);
        std::string t = trace();
        int sets = 0;
        for (size_t at = t.find("chapter set "); at != std::string::npos; at = t.find("chapter set ", at + 1)) ++sets;
        EXPECT_EQ(sets, c.sets) << t;
        EXPECT_EQ(current_action[2], 255);
        EXPECT_EQ(status_label_frozen, 1);
        EXPECT_EQ(status_colour, 11);
        EXPECT_STREQ(status_text, "NIMM DIE KERZE");
    }
    // Twice in a row: one set.
    trace_close();
    ASSERT_TRUE(trace_open((dir_ / "trace.txt").c_str()));
    room_id = 5030;
    loaded_chapter = 1;
    switch_chapter();
    switch_chapter();
    std::string t = trace();
    EXPECT_EQ(t.find("chapter set E\n"), t.rfind("chapter set E\n"));
    EXPECT_NE(t.find("chapter set E\n"), std::string::npos);
    EXPECT_TRUE(boxes().empty());
}

// A frozen label with no pending text is released; the gesture in progress
// asks for the player to be drawn again.
TEST_F(ChapterStarts, SwitchChapterReleasesAnEmptyFrozenLabelAndRedrawsAGesture) {
    start_complete();
    room_id = 1100;
    loaded_chapter = 1;
    pending_status_text[0] = 0;
    status_label_frozen = 1;
    player_redraw_flag = 0;
    gesture_running = 1;
    switch_chapter();
    EXPECT_EQ(status_label_frozen, 0);
    EXPECT_EQ(player_redraw_flag, 1);
    gesture_running = 0;
    gesture_kind = 0;
    player_redraw_flag = 0;
    switch_chapter();
    EXPECT_EQ(player_redraw_flag, 0);
}

// The rebuild after a pixel format change reads the panel pictures and the
// character sprite set anew, even when the ones remembered are current.
TEST_F(ChapterStarts, ResumeLoadedGameReloadsARememberedPanelAndSpriteSet) {
    start_complete();
    chapter_pictures_loader = load_chapter_pictures;
    panel_pictures_loader = load_panel_pictures;
    room_id = 3101;
    loaded_chapter = 2;
    load_panel_pictures();
    ASSERT_EQ(last_panel_item, kItemPanelPicturesC);
    std::vector<u8> panel(portrait_sprites, portrait_sprites + 64);
    std::memset(portrait_sprites, 0xAB, 64);
    // The set the room asks for counts as loaded.
    last_sprite_set = sprite_set_for_room(room_id);
    loaded_outfit = player_outfit;
    loaded_variant = player_variant;
    loaded_sprite_mode = player_sprite_mode;
    resume_loaded_game();
    EXPECT_EQ(last_panel_item, kItemPanelPicturesC);
    EXPECT_EQ(std::vector<u8>(portrait_sprites, portrait_sprites + 64), panel);
    // No sprite file here: reading anew finds it missing.
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(boxes()[0].find("RESOURCE.SP"), std::string::npos) << boxes()[0];
}

}  // namespace
