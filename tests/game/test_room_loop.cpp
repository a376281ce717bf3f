// The room loop's dispatch: chapter starts, the closing rooms, unknown ids,
// the chapter check of a loaded game and the resume after a format change.
#include <string>
#include <vector>

#include "engine/window.h"
#include "game/chapter_data.h"
#include "game/rooms.h"
#include "game/startup.h"
#include "scene/character_sprites.h"
#include "scene/clicks.h"
#include "scene/hooks.h"
#include "scene/text_tables.h"
#include "scene/walk.h"
#include "shell/chapter_start.h"
#include "tests/support/support.h"

namespace {

// Log of what the doubles did, in order. SetUp clears it, so every test compares the whole
// sequence its run produced.
std::vector<std::string> calls;

// Appends the label with room_id as it stands at the call, so "start_a 9000" shows the id the loop
// held when it called the double, before anything moved it on.
void record(const std::string& what) { calls.push_back(what + " " + std::to_string(room_id)); }

class RoomLoop : public test::HeadlessTest {
   protected:
    // Every room main is nulled and every chapter start replaced by a recorder, so only rooms a
    // test installs can run. A null main ends the loop like an unknown id, as
    // AnAbsentRoomEndsTheLoopLikeAnUnknownId shows.
    void SetUp() override {
        HeadlessTest::SetUp();
        install_type = 2;  // a full installation: no chapter files move
        calls.clear();
        for (auto& main : room_mains) main = nullptr;
        // The label letters do not follow the slot numbers: slot 2 records start_c and slot 4
        // records start_b. These recorders move nothing, so the chapter number and first room the
        // first test sees afterwards are set by the loop itself.
        chapter_starts[1] = [] { record("start_a"); };
        chapter_starts[2] = [] { record("start_c"); };
        chapter_starts[3] = [] { record("start_g"); };
        chapter_starts[4] = [] { record("start_b"); };
        chapter_starts[5] = [] { record("start_d"); };
        chapter_starts[6] = [] { record("start_e"); };
        // Ends the loop by setting 255, the id every test uses to stop.
        main_menu = [] {
            record("menu");
            room_id = 255;
        };
    }
};

// A room double that records itself and moves on to the given id.
template <u16 Next>
void room_then() {
    // Records under the id it was entered with, then hands the loop Next. A chain of these traces
    // the order of the rooms, and room_then<255> ends the run.
    record("room");
    room_id = Next;
}

// Each chapter-start id runs its start once, while room_id still holds that id. The pass then
// leaves the chapter number and the chapter's first room. For example, 3000 records "start_c 3000"
// and then shows loaded_chapter 2 and room_id 9030.
TEST_F(RoomLoop, ChapterStartsBuildTheirStateAndEnterTheFirstRoom) {
    struct Case {
        u16 id;
        const char* start;
        u8 chapter;
        u16 first_room;
    } cases[] = {
        {9000, "start_a 9000", 1, 9020}, {1000, "start_a 1000", 1, 1100}, {3000, "start_c 3000", 2, 9030},
        {7000, "start_g 7000", 3, 9040}, {2000, "start_b 2000", 4, 9050}, {4000, "start_d 4000", 5, 4120},
        {5000, "start_e 5000", 6, 5010},
    };
    for (const Case& c : cases) {
        calls.clear();
        room_id = c.id;
        // Reset before each case, so the chapter seen after the pass can only come from this
        // case's start.
        loaded_chapter = 255;
        // A single pass, so the first room is left in room_id and not entered; its main is null
        // here.
        room_loop_pass();
        ASSERT_EQ(calls, (std::vector<std::string>{c.start})) << c.id;
        EXPECT_EQ(loaded_chapter, c.chapter);
        EXPECT_EQ(room_id, c.first_room);
    }
}

TEST_F(RoomLoop, ListedRoomsRunTheirMainAndAnUnlistedIdEndsTheLoop) {
    room_mains[ROOM_A05] = room_then<1053>;  // 1053 lies between listed ranges
    room_id = 1052;
    // The A05 main runs once for 1052 and moves to 1053. No room is listed for 1053, so the loop
    // itself sets 255 and logs nothing more.
    run_room_loop();
    EXPECT_EQ(calls, (std::vector<std::string>{"room 1052"}));
    EXPECT_EQ(room_id, 255);
}

// Both ends of every range in room_ranges must resolve to that range's room, which catches an
// off-by-one at either bound.
TEST_F(RoomLoop, EveryRangeOfTheTableReachesItsRoom) {
    for (int i = 0; i < room_range_count; ++i) {
        const RoomRange& r = room_ranges[i];
        for (u16 id : {r.first, r.last}) {
            RoomMainId found;
            ASSERT_TRUE(room_main_for_id(id, &found)) << id;
            EXPECT_EQ(found, r.room) << id;
        }
    }
    RoomMainId found;
    // These ids must not resolve: ids between ranges, the chapter starts 9000 and 6000, the
    // closing ids 5822, 5840 and 5841, and 0 and 255. The loop handles the chapter starts and
    // closing ids apart from the table.
    for (u16 id : {1053, 3249, 3252, 7035, 7036, 2048, 5822, 5840, 5841, 6000, 9000, 9060, 0, 255})
        EXPECT_FALSE(room_main_for_id(id, &found)) << id;
    // 3250 resolves to C15, although its neighbours 3249 and 3252 above do not.
    ASSERT_TRUE(room_main_for_id(3250, &found));
    EXPECT_EQ(found, ROOM_C15);
}

TEST_F(RoomLoop, AnAbsentRoomEndsTheLoopLikeAnUnknownId) {
    room_id = 9000;  // new game: chapter A, then the opening interlude 9020, not built
    // Start A sets 9020, whose main is null. The loop ends with 255 instead of calling it, and
    // only the start is logged.
    run_room_loop();
    EXPECT_EQ(calls, (std::vector<std::string>{"start_a 9000"}));
    EXPECT_EQ(room_id, 255);
}

TEST_F(RoomLoop, ClosingVideoAlwaysReturnsToTheMainMenu) {
    // The menu double is called with room_id already at 6000. The loop leaves skip_flag and
    // cutscene_running at 0, even though skip_flag was 1.
    room_id = 5822;
    cutscene_running = 0;
    skip_flag = 1;
    run_room_loop();
    EXPECT_EQ(calls, (std::vector<std::string>{"menu 6000"}));
    EXPECT_EQ(cutscene_running, 0);
    EXPECT_EQ(skip_flag, 0u);
}

TEST_F(RoomLoop, ClosingRoomsPrepareAndRecord) {
    // H04 serves both 5840 and 5841 and leads to 5860, which H06 ends. Each run logs H04 under the
    // id it came in with.
    room_mains[ROOM_H04] = room_then<5860>;
    room_mains[ROOM_H06] = room_then<255>;
    room_id = 5840;
    run_room_loop();
    EXPECT_EQ(calls, (std::vector<std::string>{"room 5840", "room 5860"}));
    calls.clear();
    room_id = 5841;
    run_room_loop();
    EXPECT_EQ(calls, (std::vector<std::string>{"room 5841", "room 5860"}));
}

// Tables and latches are dirtied before the pass. The room main then checks from inside that the
// pass cleared all of them before entering the room.
TEST_F(RoomLoop, PassClearsPerRoomTablesAndInputState) {
    hotspot_verb[30] = 4;
    hotspot_quick_exit[3] = 1;
    hotspot_actions[30][5] = {300, 2};
    item_hotspot_actions[80][30] = {12, 1};
    hotspot_names[40][0] = 'X';
    left_click_latch = right_click_latch = quick_exit_request = enter_latch = menu_request = tab_latch = 1;
    options_request = inventory_request = space_latch = 1;
    pause_on = sound_paused = 1;
    room_mains[ROOM_A05] = [] {
        EXPECT_EQ(hotspot_verb[30], 0);
        EXPECT_EQ(hotspot_quick_exit[3], 0);
        EXPECT_EQ(hotspot_actions[30][5].slot, 0);
        EXPECT_EQ(item_hotspot_actions[80][30].slot, 0);
        EXPECT_EQ(hotspot_names[40][0], 0);
        EXPECT_EQ(left_click_latch + right_click_latch + quick_exit_request + enter_latch + menu_request +
                      tab_latch + options_request + inventory_request + space_latch,
                  0);
        EXPECT_EQ(pause_on + sound_paused, 0u);
        room_id = 255;
    };
    room_id = 1050;
    room_loop_pass();
    EXPECT_EQ(room_id, 255);
}

// A room whose loader calls clear_room_texts after a room with texts: all
// three room tables are empty, while the chapter's objects keep their texts
// (the inventory still names them).
TEST_F(RoomLoop, ARoomWithoutTextsEmptiesTheRoomTablesButNotTheChapters) {
    // The chapter set gives object 4 a name, a verb text and a combination. The room set fills all
    // three room tables, so each holds something before the room clears it.
    const HotspotName objects[] = {{4, "LAMPE"}};
    const VerbText object_verbs[] = {{4, 1, "SIEH DIR DIE # AN"}};
    const ComboText object_combos[] = {{4, 5, "# AN @"}};
    apply_chapter_text_set({objects, 1, object_verbs, 1, object_combos, 1});
    const HotspotName names[] = {{3, "BANK"}};
    const VerbText verbs[] = {{3, 1, "SETZ DICH AUF DIE #"}};
    const ComboText combos[] = {{4, 3, "LEG # AUF @"}};
    apply_room_text_set({names, 1, "GEH IN RICHTUNG", verbs, 1, combos, 1});
    room_mains[ROOM_A05] = [] {
        clear_room_texts();
        // Scans every byte of a table, so a text left anywhere in it fails, not only at the slots
        // filled above.
        auto empty = [](const char* slots, size_t bytes) {
            for (size_t i = 0; i < bytes; ++i)
                if (slots[i]) return false;
            return true;
        };
        EXPECT_TRUE(empty(&hotspot_names[0][0], sizeof hotspot_names));
        EXPECT_TRUE(empty(&hotspot_verb_texts[0][0][0], sizeof hotspot_verb_texts));
        EXPECT_TRUE(empty(&object_on_hotspot_texts[0][0][0], sizeof object_on_hotspot_texts));
        EXPECT_STREQ(object_names[4], "LAMPE");
        EXPECT_STREQ(object_verb_texts[4][1], "SIEH DIR DIE # AN");
        EXPECT_STREQ(object_on_object_texts[4][5], "# AN @");
        room_id = 255;
    };
    room_id = 1050;
    room_loop_pass();
    EXPECT_EQ(room_id, 255);
}

TEST_F(RoomLoop, ALoadedGameInAnotherChapterEntersItsRoomWithTheFlagStillSet) {
    // A loaded game of chapter 1 enters 3101, a C10 room. The pass leaves chapter_check_flag set,
    // so the main takes its resumed branch.
    loaded_chapter = 1;
    chapter_check_flag = 1;
    room_mains[ROOM_C10] = [] {
        record(chapter_check_flag ? "c10 resumed" : "c10 fresh");
        chapter_check_flag = 0;  // the room main's resume path clears it
        room_id = 255;
    };
    room_id = 3101;
    run_room_loop();
    EXPECT_EQ(calls, (std::vector<std::string>{"c10 resumed 3101"}));
}

TEST_F(RoomLoop, ALoadedGameMakesOnlyAnotherChaptersDataReady) {
    // The chapter check makes a chapter ready (and forgets the sprite set
    // last loaded) only when the loaded game's chapter is not the one loaded.
    struct Case {
        u8 loaded;
        u16 room;
        bool prepared;
    } cases[] = {{2, 3101, false}, {1, 3101, true}, {1, 1100, false}, {3, 1100, true},
                 {1, 6000, false}, {1, 9010, false}, {1, 2010, true}, {4, 2010, false}};
    // All four mains stop at once, so each pass enters one room and returns.
    room_mains[ROOM_C10] = room_then<255>;
    room_mains[ROOM_A10] = room_then<255>;
    room_mains[ROOM_I01] = room_then<255>;
    room_mains[ROOM_B01] = room_then<255>;
    for (const Case& c : cases) {
        loaded_chapter = c.loaded;
        chapter_check_flag = 1;
        // 7 marks a sprite set as loaded, and a pass that prepares a chapter sets 255. 3101 and
        // 2010 are prepared from chapter 1 but not from 2 and 4. 1100 is prepared from 3 but not
        // from 1. 6000 and 9010 prepare nothing, even from chapter 1.
        last_sprite_set = 7;
        room_id = c.room;
        room_loop_pass();
        EXPECT_EQ(last_sprite_set, c.prepared ? 255 : 7) << c.room << " with chapter " << int(c.loaded);
        EXPECT_EQ(chapter_check_flag, 1) << c.room;  // the room main's resume path clears it
    }
}

TEST_F(RoomLoop, RoomHooksStartAtTheirDefaultsAndARoomThatStoresNoneKeepsThePrevious) {
    // The defaults: every handler_table entry is do_nothing, depth at (17, 300) is 455, shear is
    // 0, walking uses the zone graph, and the snap hook leaves coordinates unchanged.
    for (Handler h : handler_table) ASSERT_EQ(h, do_nothing);
    EXPECT_EQ(room_depth_hook(17, 300), 455);
    EXPECT_EQ(room_shear_hook(17, 300), 0.0f);
    EXPECT_EQ(room_walk_hook, walk_via_zone_graph);
    EXPECT_EQ(room_sound_detail_hook, do_nothing);
    i16 x = 12, y = 34;
    room_walk_snap_hook(&x, &y);
    EXPECT_EQ(x, 12);
    EXPECT_EQ(y, 34);

    // Static so the captureless room lambdas below can reach it. It is reset because a static
    // keeps its value from earlier runs.
    static RoomWaitHook seen_in_a08 = nullptr;
    seen_in_a08 = nullptr;
    // A05 stores a wait hook and a depth hook, then moves to 1080. The A08 main stores none and
    // finds A05's wait hook still set.
    room_mains[ROOM_A05] = [] {
        room_wait_hook = [] { record("a05 wait"); };
        room_depth_hook = [](i16, i16) -> u16 { return 300; };
        room_id = 1080;
    };
    room_mains[ROOM_A08] = [] {
        seen_in_a08 = room_wait_hook;
        room_id = 255;
    };
    room_id = 1050;
    run_room_loop();
    ASSERT_NE(seen_in_a08, nullptr);
    // Calling the stored hook now logs it with the current id, 255.
    seen_in_a08();
    EXPECT_EQ(calls, (std::vector<std::string>{"a05 wait 255"}));
    // The depth hook still returns A05's 300 after the loop. Only reset_room_hooks restores 455
    // and do_nothing.
    EXPECT_EQ(room_depth_hook(0, 0), 300);
    reset_room_hooks();
    EXPECT_EQ(room_depth_hook(0, 0), 455);
    EXPECT_EQ(room_wait_hook, do_nothing);
}

TEST_F(RoomLoop, ALoadedGameNamingAChapterStartStartsThatChapter) {
    // Would spin for ever without pumping if the flag blocked the start.
    chapter_check_flag = 1;
    loaded_chapter = 1;
    room_id = 3000;
    // The start still runs with the flag set. The pass then clears the flag and moves to 9030,
    // whereas entering a room leaves the flag for the room to clear.
    room_loop_pass();
    EXPECT_EQ(calls, (std::vector<std::string>{"start_c 3000"}));
    EXPECT_EQ(chapter_check_flag, 0);
    EXPECT_EQ(room_id, 9030);
}

TEST_F(RoomLoop, AFormatChangeEntersTheSameRoomAgain) {
    // Static for the same reason as seen_in_a08.
    static int entries = 0;
    entries = 0;
    // The first entry marks a pending load of its own room and ends with 255. The loop enters 1102
    // once more, where the room ends normally, and clears load_pending.
    room_mains[ROOM_A10] = [] {
        record("a10");
        if (++entries == 1) {
            loaded_room_id = room_id;  // what the options screen does
            load_pending = 1;
            room_id = 255;
        } else {
            room_id = 255;
        }
    };
    room_id = 1102;
    run_room_loop();
    EXPECT_EQ(calls, (std::vector<std::string>{"a10 1102", "a10 1102"}));
    EXPECT_EQ(load_pending, 0u);
}

TEST_F(RoomLoop, ClosingTheWindowEndsTheLoopWithoutAResume) {
    // pump_frame sees the close and sets room_id to 255. The room then puts 1102 back with a load
    // pending, yet the loop enters no room again and quit_requested is 1.
    room_mains[ROOM_A10] = [] {
        record("a10");
        plat::Message close;
        close.type = plat::MsgType::Close;
        plat::post_message(close);
        load_pending = 1;
        loaded_room_id = 1102;
        pump_frame();  // the room's wait loop sees the close
        EXPECT_EQ(room_id, 255);
        room_id = 1102;  // even a room that ignores it cannot keep the loop going
    };
    room_id = 1102;
    run_room_loop();
    EXPECT_EQ(calls, (std::vector<std::string>{"a10 1102"}));
    EXPECT_EQ(quit_requested.load(), 1u);
}

}  // namespace
