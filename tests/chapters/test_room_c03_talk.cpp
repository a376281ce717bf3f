// Room C03's handlers and the barkeeper conversation on the demo data: the
// one-liners on their slots, every room handler over its conditions with
// forced random numbers, the bird, the photos, the first and later talks,
// the conversation's start from the story bytes, its extras and its
// navigation; then whole headless runs of the game.
#include <sys/wait.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "chapters/c/common_block.h"
#include "chapters/c/room_c03.h"
#include "chapters/common/conversation.h"
#include "engine/archive.h"
#include "engine/game_state.h"
#include "engine/memory.h"
#include "engine/random.h"
#include "engine/room_ids.h"
#include "engine/sound.h"
#include "engine/timer.h"
#include "engine/trace.h"
#include "engine/window.h"
#include "game/script_hooks.h"
#include "game/startup.h"
#include "platform/headless.h"
#include "scene/clicks.h"
#include "scene/cursor.h"
#include "scene/dialogue.h"
#include "scene/hooks.h"
#include "scene/inventory.h"
#include "scene/phrases.h"
#include "scene/player_actions.h"
#include "scene/player_tick.h"
#include "scene/speech.h"
#include "scene/stock_replies.h"
#include "scene/text_tables.h"
#include "scene/walk.h"
#include "shell/chapter_start.h"
#include "tests/support/demo_data.h"
#include "tests/support/random_draws.h"
#include "tests/support/support.h"

namespace {

using test::Draw;
using test::force;

// Every trace line received since the last clear. Tests clear it just before the step they check,
// so lines from set-up and loading never count.
std::vector<std::string> traced;
// A line at which the listener sets skip_flag (empty: none).
std::string skip_at;
// The trace listener installed in SetUp. It records each line and raises skip_flag when the line
// starts with skip_at. It then hands the line on to the headless script trace as well.
void keep_line(const char* line) {
    traced.emplace_back(line);
    // The test is a prefix match, so "say 1 23 3" fires on any line that begins with those
    // characters. The emptiness check matters: an empty prefix would match every line and skip
    // everything.
    if (!skip_at.empty() && std::string(line).rfind(skip_at, 0) == 0) skip_flag = 1;
    plat::headless::script_trace_line(line);
}
// Also a prefix match. "gesture " therefore finds a gesture of any kind, and "actor c03_bird "
// finds any state of the bird.
bool was_traced(const std::string& head) {
    return std::any_of(traced.begin(), traced.end(), [&](const std::string& l) { return l.rfind(head, 0) == 0; });
}
// The lines said, in order: "p/v" for room lines, "g p/v" for global ones.
std::vector<std::string> lines_said() {
    // Parses each "say <bank> <phrase> <variant>" line. For example, "say 1 23 3" becomes "23/3"
    // and "say 0 5 2" becomes "g 5/2". Anything after the variant is ignored, and other kinds of
    // trace line are skipped.
    std::vector<std::string> out;
    for (const std::string& l : traced) {
        if (l.rfind("say ", 0) != 0) continue;
        std::istringstream in(l.substr(4));
        int bank = 0, p = 0, v = 0;
        in >> bank >> p >> v;
        // Bank 0 is the only bank that gets the "g " mark. Any other bank number is dropped from
        // the result.
        out.push_back((bank == 0 ? "g " : "") + std::to_string(p) + "/" + std::to_string(v));
    }
    return out;
}
// Used only to print the whole trace or line list in failure messages.
std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}
using Lines = std::vector<std::string>;

// The options a page of the live table offers.
std::vector<u8> enabled(u8 level, u8 page) {
    // Walks all kDialogueOptionsPerPage options of one page in the live table and keeps the
    // indexes whose enabled field is nonzero. It reflects whatever start_options last produced.
    std::vector<u8> out;
    for (u8 o = 0; o < kDialogueOptionsPerPage; ++o)
        if (conversation_option(level, page, o).enabled) out.push_back(o);
    return out;
}

// Predicates on a raw random value, passed to force. For example, below(100, 50) accepts r = 149
// because 149 % 100 = 49 < 50.
Draw below(int n, int limit) { return [=](int r) { return r % n < limit; }; }
Draw at_least(int n, int limit) { return [=](int r) { return r % n >= limit; }; }
Draw is(int n, int value) { return [=](int r) { return r % n == value; }; }

// Fixture for one room on the demo data. Each test gets a fresh engine, a cleared chapter story,
// the chapter's objects initialised and room 3031 selected. It is torn down again afterwards.
class RoomC03Talk : public test::HeadlessTest {
   protected:
    // Each ASSERT stops the set-up at the first failure, so a test never runs on a half-started
    // engine. Story bytes, object tables and the inventory are zeroed after the hooks are
    // installed, and before chapter_c_init_objects fills in its objects.
    void SetUp() override {
        HeadlessTest::SetUp();
        traced.clear();
        skip_at.clear();
        std::string error;
        ASSERT_TRUE(test::demo_data(data_root(), &error)) << error;
        ASSERT_TRUE(allocate_engine_memory());
        test::use_565();
        ASSERT_EQ(read_archive_head(), 1);
        ASSERT_EQ(start_sound(), 1u);
        loaded_chapter = 2;
        load_chapter_sound(2);
        ASSERT_TRUE(load_phrase_table());
        clear_handler_table();
        reset_room_hooks();
        install_type = 2;
        reset_timer_counters();
        ASSERT_TRUE(plat::start_timer(timer_callback));
        install_script_hooks();
        set_trace_listener(keep_line);
        clear_story_variables(chapter_c_story_variables);
        std::memset(object_story_state, 0, sizeof object_story_state);
        std::memset(object_slot, 0, sizeof object_slot);
        std::memset(inventory_slots, 0, sizeof inventory_slots);
        inventory_count = 0;
        held_object.store(0);
        chapter_c_init_objects();
        skip_flag = 0;
        cutscene_running = 0;
        menu_request = 0;
        // Set last because load() reads the text section of room_id. Tests that change rooms
        // restore 3031 before loading again.
        room_id = 3031;
    }
    // Removes the listener first, so shutdown never calls keep_line. The rest is released roughly
    // in the reverse order of SetUp.
    void TearDown() override {
        set_trace_listener(nullptr);
        stop_sound();
        plat::stop_timer();
        free_engine_memory();
        close_lipsync_file();
        HeadlessTest::TearDown();
    }
    // Must run after any story bytes a test sets. The room's load and object refresh read them, so
    // setting a flag after load() only affects later handlers.
    void load() {
        ASSERT_TRUE(room_c03_load());
        load_text_section(room_id);
        // She stands at her counter, as the walk-in entries leave her.
        actor_start(c03::barkeeper, 1, 0);
        room_c03_refresh_objects(20);
        // The bird stays on its perch: its own random lines would come
        // between the lines the handlers say.
        c03::bird_busy = 1;
    }
    // The barkeeper already at the customer: calling her over costs nothing.
    void listening() { actor_start(c03::barkeeper, 6, 190); }
    // Walks the player to (x, y) with the given facing. Facing 7 is the default used by most
    // tests.
    void place(i16 x, i16 y, u8 facing = 7) { walk_to(x, y, facing, 0, -1); }
    // Frames until both talk slots are idle.
    void settle() {
        // First runs the room's own wait frame while either talk slot is busy, then drives the
        // barkeeper's line until her slot is idle. The 200000 caps keep a stuck line from hanging
        // the test, and the assert then reports it.
        for (int i = 0; i < 200000 && (speech_active || other_speech_active); ++i) room_c03_wait();
        for (int i = 0; i < 200000 && other_speech_active; ++i) c03::wait_barkeeper_line(190);
        ASSERT_EQ(speech_active, 0) << "a line never ended";
    }
    // Runs a handler slot with the trace cleared; the lines it said.
    Lines run_slot(u16 slot) {
        // Clears first so the result holds only this handler's lines. Settling afterwards includes
        // the last line, which the handler started but did not wait for.
        traced.clear();
        handler_table[slot]();
        settle();
        return lines_said();
    }
    void start_options() {
        // Copies the fixed template into the live table, then lets the set-up switch options by
        // story state. Story bytes must therefore be set before this call.
        std::memcpy(dialogue_options, c03::barkeeper_conversation_template(), sizeof dialogue_options);
        c03::barkeeper_conversation_setup();
    }
    // The extras of one option, with the barkeeper listening.
    Lines extras_of(u8 level, u8 page, u8 option) {
        // Builds a turn as though the option had been picked from the live table. The record
        // points into that table, so the extras see the set-up's switched options. Setting
        // dialogue_choice_made keeps the waits from asking for a choice.
        start_options();
        ConversationTurn turn;
        turn.partner = level;
        turn.page = page;
        turn.option = option;
        turn.record = &conversation_option(level, page, option);
        dialogue_choice_made = 1;
        traced.clear();
        // In every case these tests check, the extras return false.
        EXPECT_FALSE(c03::barkeeper_conversation_extras(turn));
        settle();
        return lines_said();
    }
};

// --- the one-liners ---------------------------------------------------------------------------

TEST_F(RoomC03Talk, TheOneLinersSayTheirLineOnTheirSlotsWithoutWaiting) {
    // Each row gives a slot, the phrase it must say and how many variants it has. Slots 329 and
    // 337 share phrase 21.
    load();
    struct Case {
        u16 slot, phrase;
        u8 variants;
    } cases[] = {
        {301, 1, 2},  {310, 10, 2}, {314, 14, 2}, {315, 15, 1}, {316, 16, 1}, {318, 18, 1}, {319, 19, 2},
        {335, 20, 1}, {329, 21, 1}, {337, 21, 1}, {327, 24, 1}, {331, 25, 1}, {326, 26, 1}, {330, 27, 1},
        {324, 30, 1}, {342, 33, 1}, {344, 34, 1}, {340, 35, 1}, {339, 36, 1}, {336, 37, 1}, {321, 40, 2},
    };
    // For two-variant slots the draw is forced to r % 2 == v, so v = 1 must yield "<phrase>/1".
    // Virtual time must not move: the handler starts its line and returns at once.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        for (u8 v = 0; v < c.variants; ++v) {
            if (c.variants > 1) force({is(2, v)});
            traced.clear();
            const u64 before = plat::headless::virtual_ms();
            handler_table[c.slot]();
            EXPECT_EQ(plat::headless::virtual_ms(), before) << "waited for its line";
            EXPECT_EQ(speech_active, 1);
            EXPECT_EQ(lines_said(), Lines{std::to_string(c.phrase) + "/" + std::to_string(v)});
            // Stops the line and clears the flag by hand, so the next slot starts with both talk
            // slots idle.
            stop_talking(0);
            speech_active = 0;
        }
    }
    // The slots the room leaves to the framework.
    for (u16 slot : {309, 322, 323, 333, 334}) EXPECT_EQ(handler_table[slot], do_nothing) << slot;
}

// --- the room handlers ------------------------------------------------------------------------

TEST_F(RoomC03Talk, HandlersSayTheirLinesByState) {
    // The player stands at (700, 560) for every case below.
    load();
    place(700, 560);
    // Each case has an optional setup, the draws to force, the lines expected and an optional
    // check run afterwards.
    struct Case {
        const char* what;
        u16 slot;
        std::function<void()> setup;
        std::vector<Draw> draws;
        Lines lines;
        std::function<void()> after;
    } cases[] = {
        {"east beach, no music of the hut", 303, [] { c04_music_started = 0; }, {}, {"3/0"}, nullptr},
        {"east beach, no name", 303, [] { c04_music_started = 1; }, {}, {"3/1"}, nullptr},
        {"east beach, the hut not gone", 303, [] { c04_name_known = 1; room_c04_state = 2; }, {}, {"3/2"}, nullptr},
        {"east beach, the hut gone", 303, [] { room_c04_state = 1; }, {}, {"3/3"}, nullptr},
        {"barkeeper, bird gone, high", 305, [] { c03_flags[1] = 1; }, {at_least(100, 50)}, {"5/5"}, nullptr},
        {"barkeeper, bird gone, low", 305, [] {}, {below(100, 50)}, {"5/1"}, nullptr},
        {"barkeeper, below 33", 305, [] { c03_flags[1] = 0; }, {below(100, 33)}, {"5/0"}, nullptr},
        {"barkeeper, 33-65", 305, [] {}, {[](int r) { return r % 100 >= 33 && r % 100 < 66; }}, {"5/1"},
         nullptr},
        {"barkeeper, count 0", 305, [] { c03::c03_look_barkeeper_count = 0; }, {at_least(100, 66)}, {"5/2"},
         [] { EXPECT_EQ(c03::c03_look_barkeeper_count, 1); }},
        {"barkeeper, count 2", 305, [] { c03::c03_look_barkeeper_count = 2; }, {at_least(100, 66)}, {"5/2"},
         [] { EXPECT_EQ(c03::c03_look_barkeeper_count, 3); }},
        {"barkeeper, count 3", 305, [] {}, {at_least(100, 66)}, {"5/3"},
         [] { EXPECT_EQ(c03::c03_look_barkeeper_count, 4); }},
        {"barkeeper, count 6", 305, [] { c03::c03_look_barkeeper_count = 6; }, {at_least(100, 66)}, {"5/4"},
         [] { EXPECT_EQ(c03::c03_look_barkeeper_count, 0); }},
        {"bird, first", 307, [] {}, {}, {"7/0"}, [] { EXPECT_EQ(c03_flags[2], 1); }},
        {"bird, again", 307, [] {}, {is(2, 1)}, {"7/1"}, nullptr},
        {"bottles, first", 311, [] {}, {}, {"11/0"}, [] { EXPECT_EQ(c03_flags[9], 1); }},
        {"bottles, again", 311, [] {}, {is(2, 1)}, {"11/1"}, nullptr},
        {"dispenser, first", 320, [] {}, {}, {"39/0"}, [] { EXPECT_EQ(c03_flags[6], 1); }},
        {"dispenser, again", 320, [] {}, {is(2, 1)}, {"39/1"}, nullptr},
        {"pet, bird here", 325, [] {}, {}, {"28/1"}, nullptr},
        {"pet, bird gone", 325, [] { c03_flags[1] = 1; }, {}, {"28/0"}, [] { c03_flags[1] = 0; }},
        {"an object offered", 332, [] {}, {is(2, 1)}, {"29/1"}, nullptr},
        {"tube on the ashtray, no mould: stock reply 5", 341, [] {}, {},
         {"g " + std::to_string(stock_replies[5 - kFirstStockReplySlot].phrase) + "/" +
          std::to_string(stock_replies[5 - kFirstStockReplySlot].variant)},
         nullptr},
        {"tube on the ashtray, the mould", 341, [] { object_story_state[2] = 1; }, {}, {"31/0"}, nullptr},
        {"ashtray, first look", 312, [] {}, {}, {"12/0"},
         [] { EXPECT_EQ(c03_flags[4], 1); }},
        {"ashtray, the tube taken", 312, [] { c03_flags[5] = 1; }, {}, {"12/1"}, nullptr},
        {"ashtray, the tube taken, take", 313, [] {}, {}, {"13/2"}, [] { c03_flags[5] = 0; }},
        {"swordfish, the line fastened", 343, [] { c03_flags[8] = 1; }, {}, {"32/2"}, nullptr},
    };
    // Cases run in order on shared state, and several rely on the one before. "bird gone, low"
    // keeps c03_flags[1] from the previous row. "count 3" starts from the 3 left by "count 2".
    // "bird, again" relies on c03_flags[2] set by "bird, first".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.setup();
        // Draws are forced only when a case lists them. Cases without draws must not depend on
        // chance.
        if (!c.draws.empty()) force(c.draws);
        traced.clear();
        handler_table[c.slot]();
        // The last line is started, not waited for: the frame loop carries it.
        EXPECT_EQ(speech_active, 1);
        // Settling lets the started last line finish, so lines_said sees every line of the
        // handler.
        settle();
        EXPECT_EQ(lines_said(), c.lines);
        if (c.after) c.after();
    }
}

// The first look sets c03_flags[4]. The take sentence of hotspot 6 is captured after it, and the
// second look must leave that sentence as it was.
TEST_F(RoomC03Talk, TheFirstLookAtTheAshtrayShowsTheTubeOnce) {
    load();
    place(874, 564);
    run_slot(312);
    EXPECT_EQ(c03_flags[4], 1);
    // The take sentence names the tube now; a second look changes nothing.
    const std::string sentence = hotspot_verb_texts[6][2];
    EXPECT_EQ(run_slot(312), Lines{"12/0"});
    EXPECT_EQ(std::string(hotspot_verb_texts[6][2]), sentence);
}

// The first use says two lines, sets c03_flags[8] and turns the player to facing 4. A second use
// finds the flag set and says only 32/2.
TEST_F(RoomC03Talk, TheLineIsFastenedToTheSwordfishOnce) {
    load();
    place(900, 560);
    EXPECT_EQ(run_slot(343), (Lines{"32/0", "32/1"}));
    EXPECT_EQ(c03_flags[8], 1);
    EXPECT_EQ(player_step.facing, 4);
    EXPECT_EQ(run_slot(343), Lines{"32/2"});
}

TEST_F(RoomC03Talk, TheCigarTubeIsTakenWithTheGestureTheFirstTime) {
    load();
    place(874, 564);
    EXPECT_EQ(run_slot(313), (Lines{"12/0", "13/0", "13/1"}));
    EXPECT_TRUE(was_traced("gesture 4 1"));
    EXPECT_TRUE(was_traced("action 4 0"));
    EXPECT_EQ(c03_flags[4], 1);
    EXPECT_EQ(c03_flags[5], 1);
    EXPECT_NE(object_slot[14], 0);
    // Noticed before: no gesture.
    remove_inventory_object(14);
    c03_flags[5] = 0;
    EXPECT_EQ(run_slot(313), (Lines{"13/0", "13/1"}));
    EXPECT_FALSE(was_traced("gesture "));
    EXPECT_NE(object_slot[14], 0);
}

TEST_F(RoomC03Talk, TheBoardIsGivenFromTheCounterOrAfterCallingHerOver) {
    for (int at_counter : {1, 0}) {
        SCOPED_TRACE(at_counter);
        c03_flags[7] = 0;
        std::memset(object_slot, 0, sizeof object_slot);
        inventory_count = 0;
        c04_first_talk_done = static_cast<u8>(at_counter);
        load();
        place(700, 560);
        if (!at_counter) listening();
        EXPECT_EQ(run_slot(317), (Lines{at_counter ? "17/0" : "17/4", "17/1", "17/2", "17/3"}));
        EXPECT_TRUE(was_traced("action 5 2"));
        EXPECT_EQ(c03_flags[7], 1);
        EXPECT_NE(object_slot[5], 0);
        EXPECT_EQ(player_step.x, 979);
        EXPECT_EQ(player_step.facing, 0);
        // From the counter she was never called: she stayed in her idle states.
        if (at_counter) {
            // Actor states 4 and 5 of the barkeeper must never be traced in the counter round.
            EXPECT_FALSE(was_traced("actor c03_barkeeper 4 ") || was_traced("actor c03_barkeeper 5 "));
        }
    }
}

// Object story state 3 chooses the outcome. At 0 one global stock line is said; at 1 the lines are
// 38/0 and 38/1 with action 12 0.
TEST_F(RoomC03Talk, TheTubeOnThePerchIsAStockReplyUnlessItHoldsResin) {
    load();
    place(420, 560);
    object_story_state[3] = 0;
    Lines said = run_slot(338);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].rfind("g ", 0), 0u) << said[0];
    object_story_state[3] = 1;
    EXPECT_EQ(run_slot(338), (Lines{"38/0", "38/1"}));
    EXPECT_TRUE(was_traced("action 12 0"));
    // Turned towards hotspot 3's face point.
    EXPECT_EQ(player_step.facing, direction_to(420, 560, hotspot_face_points[3].x, hotspot_face_points[3].y));
}

// Slot 302 leads to room 3153 and 304 to 3158. Both clear other_speech_active, but only 302 traces
// the music line "sound music 0 M3". room_id is set back to 3031 so the next load reads this
// room's text again.
TEST_F(RoomC03Talk, BothBeachesLeaveWithTheRemememberedMusicBack) {
    for (u16 slot : {302, 304}) {
        SCOPED_TRACE(slot);
        load();
        c03::c03_saved_music_entry = 3;
        c03::c03_saved_music_pos = slot == 302 ? 1500 : 0;
        play_music(1, 18, 1, 0.6f, 0.6f, 0);
        other_speech_active = 1;
        traced.clear();
        handler_table[slot]();
        EXPECT_EQ(room_id, slot == 302 ? 3153 : 3158);
        EXPECT_EQ(other_speech_active, 0);
        EXPECT_EQ(was_traced("sound music 0 M3"), slot == 302) << joined(traced);
        room_id = 3031;
    }
}

// --- the bird ---------------------------------------------------------------------------------

TEST_F(RoomC03Talk, TalkingToTheBirdFromEitherSideOfX430) {
    // Standing at x 300 the player stays put. From x 700 the player walks to x 410 and ends facing
    // 7. With c03_flags[3] clear the talk opens with 8/0 and 8/1 and closes with 8/2; once set,
    // only 8/3 comes. Both forms include one random "9/" line from the bird.
    struct Case {
        i16 x;
        u8 talked;
        Lines lines;
        i16 end_x;
    } cases[] = {
        {300, 0, {"8/0", "8/1", "9/*", "8/2"}, 300},
        {700, 0, {"8/0", "8/1", "9/*", "8/2"}, 410},
        {300, 1, {"8/3", "9/*"}, 300},
        {700, 1, {"8/3", "9/*"}, 410},
    };
    // c03_flags[3] is set before load(), so the room starts in the wanted talked state. It must
    // always end at 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + " " + std::to_string(c.talked));
        c03_flags[3] = c.talked;
        load();
        place(c.x, 560, 3);
        Lines said = run_slot(308);
        ASSERT_EQ(said.size(), c.lines.size()) << joined(said);
        for (size_t i = 0; i < said.size(); ++i) {
            if (c.lines[i] == "9/*")
                EXPECT_EQ(said[i].rfind("9/", 0), 0u) << said[i];
            else
                EXPECT_EQ(said[i], c.lines[i]);
        }
        EXPECT_EQ(c03_flags[3], 1);
        EXPECT_EQ(player_step.x, c.end_x);
        if (c.end_x == 410) {
            EXPECT_EQ(player_step.facing, 7);
        }
    }
}

// With c03_flags[3], [12], [15] and [16] set, eight talks are run unforced. The bird's reply must
// always be one of variants 13, 14, 17 or 18.
TEST_F(RoomC03Talk, TheBirdsRandomLineLeavesOutTheVariantsHeard) {
    c03_flags[3] = 1;
    c03_flags[12] = c03_flags[15] = c03_flags[16] = 1;
    load();
    place(300, 560);
    for (int round = 0; round < 8; ++round) {
        Lines said = run_slot(308);
        ASSERT_EQ(said.size(), 2u);
        // said[1] is the bird's line, such as "9/14"; substr(2) leaves "14", which stoi turns into
        // 14.
        const int v = std::stoi(said[1].substr(2));
        EXPECT_TRUE(v == 13 || v == 14 || v == 17 || v == 18) << v;
    }
}

// --- the photos -------------------------------------------------------------------------------

class RoomC03Photo : public RoomC03Talk {
   protected:
    // Puts the object in the inventory and marks it as held, as a player picking it up from the
    // inventory would.
    void hold_photo(u8 object) {
        add_inventory_object(object);
        held_object.store(object);
    }
};

// Without c03_flags[27], slot 328 only gives one global stock line. Photo 6 stays carried and
// c03_flags[11] stays 0.
TEST_F(RoomC03Photo, BeforeTheConversationLedThereOnlyTheStockReply) {
    load();
    place(700, 560);
    hold_photo(6);
    Lines said = run_slot(328);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].rfind("g ", 0), 0u);
    EXPECT_NE(object_slot[6], 0);
    EXPECT_EQ(c03_flags[11], 0);
}

// With c03_flags[27] set, the first gift says 23/0 to 23/2 and 23/30. It removes photo 6 and
// clears the held object, and c03_flags[11] becomes 1. Sequence 20 is traced and the player ends
// at x 803, still in room 3031.
TEST_F(RoomC03Photo, TheFirstGiftRemovesThePhotoHeld) {
    c03_flags[27] = 1;
    load();
    place(700, 560);
    hold_photo(6);
    EXPECT_EQ(run_slot(328), (Lines{"23/0", "23/1", "23/2", "23/30"}));
    EXPECT_EQ(object_slot[6], 0) << "the photo held is removed";
    EXPECT_EQ(held_object.load(), 0);
    EXPECT_EQ(c03_flags[11], 1);
    EXPECT_EQ(c03::barkeeper_busy, 0);
    EXPECT_TRUE(was_traced("sequence 20 "));
    EXPECT_EQ(player_step.x, 803);
    EXPECT_EQ(room_id, 3031);
}

// Each round rebuilds the same start: c03_flags[11] at 1, object 10 held and no other objects. It
// then lets keep_line skip at a different step of the scene. Whatever the step, the room must
// become 3143 with the cutscene still running, c03_flags[11] at 2 and object 10 gone.
TEST_F(RoomC03Photo, TheSecondGiftEndsTheRoomWithTheSceneStillRunning) {
    // Skipped at no step, then at each of the scene's steps in turn.
    const char* skips[] = {"",          "say 1 23 3", "sequence 20", "say 1 23 4", "actor c03_barkeeper 6",
                           "say 1 23 5", "actor c03_barkeeper 14", "say 1 23 7", "say 1 23 8", "say 1 23 9"};
    for (const char* skip : skips) {
        SCOPED_TRACE(skip);
        c03_flags[27] = 1;
        c03_flags[11] = 1;
        room_id = 3031;
        std::memset(object_slot, 0, sizeof object_slot);
        inventory_count = 0;
        load();
        place(700, 560);
        hold_photo(10);
        skip_at = skip;
        traced.clear();
        handler_table[328]();
        skip_at.clear();
        EXPECT_EQ(room_id, 3143);
        EXPECT_EQ(cutscene_running, 1);
        EXPECT_EQ(c03_flags[11], 2);
        EXPECT_EQ(object_slot[10], 0);
        EXPECT_EQ(c03::barkeeper_busy, 0);
        Lines said = lines_said();
        ASSERT_FALSE(said.empty());
        EXPECT_EQ(said[0], "23/3");
        // Only the unskipped round can expect every line. A skip may drop any line after the
        // first.
        if (!*skip) {
            EXPECT_EQ(said, (Lines{"23/3", "23/4", "23/5", "23/6", "23/7", "23/8", "23/9"}));
        }
        // Clears what the handler left running, so the next round starts outside a cutscene and
        // without a skip.
        cutscene_running = 0;
        skip_flag = 0;
    }
}

// With c03_flags[11] at 2, slot 328 says nothing, keeps photo 6 and stays in room 3031.
TEST_F(RoomC03Photo, AfterTheSecondGiftNothingMoreHappens) {
    c03_flags[27] = 1;
    c03_flags[11] = 2;
    load();
    place(700, 560);
    hold_photo(6);
    EXPECT_EQ(run_slot(328), Lines{});
    EXPECT_NE(object_slot[6], 0);
    EXPECT_EQ(room_id, 3031);
}

// --- the conversation's start -----------------------------------------------------------------

TEST_F(RoomC03Talk, TheTemplateOffersItsRowsAndNothingElse) {
    // No story bytes are set here, so this is the template's own state after the set-up. Page 0.0
    // offers 0, 1 and 9, page 1.5 offers 0 to 5, and page 3.1 offers 0, 1 and 3.
    start_options();
    EXPECT_EQ(c03::barkeeper_talk_base, 190);
    EXPECT_EQ(enabled(0, 0), (std::vector<u8>{0, 1, 9}));
    EXPECT_EQ(enabled(1, 5), (std::vector<u8>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(enabled(3, 1), (std::vector<u8>{0, 1, 3}));
    // The ranges keep their order; their answers are 91/5.
    const u8 lines_15[] = {3, 2, 5, 1, 4};
    // Options 0 to 4 of page 1.5 keep line keys 3, 2, 5, 1, 4 in that order. Each answers 91/5 and
    // has next_partner 255.
    for (u8 o = 0; o < 5; ++o) {
        EXPECT_EQ(conversation_option(1, 5, o).line_key2, lines_15[o]);
        EXPECT_EQ(conversation_option(1, 5, o).answer_key1, 91);
        EXPECT_EQ(conversation_option(1, 5, o).answer_key2, 5);
        EXPECT_EQ(conversation_option(1, 5, o).next_partner, 255);
    }
    EXPECT_EQ(conversation_option(4, 0, 4).answer_key2, 28);
    // Counts the template records whose line_key1 is nonzero; exactly 70 are in use. Every record,
    // used or not, must have code 0.
    int records = 0;
    const DialogueOption* t = c03::barkeeper_conversation_template();
    for (int i = 0; i < kDialogueOptionRecords; ++i) {
        if (t[i].line_key1) ++records;
        EXPECT_EQ(t[i].code, 0) << i;
    }
    EXPECT_EQ(records, 70);
}

TEST_F(RoomC03Talk, EachSetUpStepSwitchesItsOptions) {
    // Labels name options as level.page.option. Each case sets only the bytes it names.
    struct Case {
        const char* what;
        std::function<void()> setup;
        std::function<void()> check;
    } cases[] = {
        {"topic 24: 0.0.1 to 3.1, 1.1.2 off, 3.1.3 back to 0.0", [] { c03_flags[24] = 1; },
         [] {
             const DialogueOption& o = conversation_option(0, 0, 1);
             EXPECT_EQ(o.next_partner, 3);
             EXPECT_EQ(o.next_page, 1);
             EXPECT_EQ(o.line_key2, 18);
             EXPECT_EQ(o.answer_key2, 18);
             EXPECT_EQ(conversation_option(1, 1, 2).enabled, 0);
             EXPECT_EQ(conversation_option(3, 1, 3).next_partner, 0);
             EXPECT_EQ(conversation_option(3, 1, 3).next_page, 0);
         }},
        {"C09's topic: 3.1.2 on", [] { c09_topic_flag = 1; },
         [] { EXPECT_EQ(conversation_option(3, 1, 2).enabled, 1); }},
        {"C04's stage 1 without the mould: 0.0.4", [] { c04_story_stage = 1; c03_topic5_gate = 1; },
         [] {
             EXPECT_EQ(conversation_option(0, 0, 4).enabled, 1);
             EXPECT_EQ(conversation_option(0, 0, 5).enabled, 0);
         }},
        {"the mould made: 0.0.5 by the gate", [] { c04_story_stage = 1; object_story_state[2] = 1; c03_topic5_gate = 1; },
         [] {
             EXPECT_EQ(conversation_option(0, 0, 4).enabled, 0);
             EXPECT_EQ(conversation_option(0, 0, 5).enabled, 1);
         }},
        {"the gate after C14's scene: nothing", [] { c03_topic5_gate = 1; room_c14_long_scene_done = 1; },
         [] { EXPECT_EQ(conversation_option(0, 0, 5).enabled, 0); }},
        {"C11's platform: 0.0.6", [] { c11_platform_object1_done = 1; },
         [] { EXPECT_EQ(enabled(0, 0), (std::vector<u8>{0, 1, 6, 9})); }},
        {"C11's platform, topic 20: 0.0.7 without 0.0.0 and 0.0.1",
         [] { c11_platform_object1_done = 1; c03_flags[20] = 1; },
         [] { EXPECT_EQ(enabled(0, 0), (std::vector<u8>{7, 9})); }},
        {"the beer carried: no 0.0.6, and the board's 0.0.2 instead",
         [] { c11_platform_object1_done = 1; object_slot[8] = 1; c11_behind_board_seen = 1; },
         [] { EXPECT_EQ(enabled(0, 0), (std::vector<u8>{0, 1, 2, 9})); }},
        {"the beer carried, topic 20: no 0.0.7", [] { c11_platform_object1_done = 1; object_slot[8] = 1; c03_flags[20] = 1; },
         [] { EXPECT_EQ(enabled(0, 0), (std::vector<u8>{0, 1, 9})); }},
        {"behind the board: 0.0.2", [] { c11_behind_board_seen = 1; },
         [] { EXPECT_EQ(enabled(0, 0), (std::vector<u8>{0, 1, 2, 9})); }},
        {"behind the board, object 10 received: nothing", [] { c11_behind_board_seen = 1; c11_object10_received = 1; },
         [] { EXPECT_EQ(enabled(0, 0), (std::vector<u8>{0, 1, 9})); }},
        {"C10's flag 0: 0.0.3", [] { c10_flags[0] = 1; c10_flags[4] = 1; },
         [] { EXPECT_EQ(enabled(0, 0), (std::vector<u8>{0, 1, 3, 9})); }},
        {"C10's stage 2: no 0.0.3", [] { c10_flags[0] = 1; c10_flags[4] = 2; },
         [] { EXPECT_EQ(enabled(0, 0), (std::vector<u8>{0, 1, 9})); }},
        {"the bird gone: 0.0.8, no 0.0.1", [] { c03_flags[1] = 1; },
         [] { EXPECT_EQ(enabled(0, 0), (std::vector<u8>{0, 8, 9})); }},
        {"the bird gone, topic 29: no 0.0.0 either", [] { c03_flags[1] = 1; c03_flags[29] = 1; },
         [] { EXPECT_EQ(enabled(0, 0), (std::vector<u8>{8, 9})); }},
        {"topic 29 with the bird here: no change", [] { c03_flags[29] = 1; },
         [] { EXPECT_EQ(enabled(0, 0), (std::vector<u8>{0, 1, 9})); }},
        {"C05B's talk: 1.3.1 ends the talk", [] { c05b_flags[kC05bStageTalkDone] = 1; },
         [] { EXPECT_EQ(conversation_option(1, 3, 1).next_partner, 255); }},
        {"C05B's talk at stage 2: 1.3.1 as it is", [] { c05b_flags[kC05bStageTalkDone] = 1; c10_flags[4] = 2; },
         [] { EXPECT_EQ(conversation_option(1, 3, 1).next_partner, 1); }},
        {"topic 27: 3.1.2 answers 90/79", [] { c03_flags[27] = 1; },
         [] { EXPECT_EQ(conversation_option(3, 1, 2).answer_key2, 79); }},
        {"C16's topic: 2.0.2 off", [] { room_c16_state = 1; },
         [] { EXPECT_EQ(enabled(2, 0), (std::vector<u8>{0, 1})); }},
    };
    // Story bytes, object story states and object slots are cleared before each case. A case thus
    // sees only its own setup, unlike the in-order cases elsewhere.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear_story_variables(chapter_c_story_variables);
        std::memset(object_story_state, 0, sizeof object_story_state);
        std::memset(object_slot, 0, sizeof object_slot);
        c.setup();
        start_options();
        c.check();
    }
}

// Twelve bits map one each to the bytes page 0.0 reads, and c10_flags[4] takes stages 0 to 2. That
// gives 4096 × 3 = 12288 runs, and the largest enabled count must be exactly 6.
TEST_F(RoomC03Talk, PageZeroNeverOffersMoreThanSixRows) {
    // Every combination of the bytes page 0.0 reads.
    size_t largest = 0;
    // For example, bits = 0b10001 sets c03_flags[1] and c11_platform_object1_done and leaves every
    // other byte 0.
    for (u32 bits = 0; bits < (1u << 12); ++bits) {
        for (u8 stage : {0, 1, 2}) {
            clear_story_variables(chapter_c_story_variables);
            std::memset(object_story_state, 0, sizeof object_story_state);
            std::memset(object_slot, 0, sizeof object_slot);
            c03_flags[1] = bits & 1;
            c03_flags[29] = (bits >> 1) & 1;
            c03_flags[20] = (bits >> 2) & 1;
            object_slot[8] = (bits >> 3) & 1;
            c11_platform_object1_done = (bits >> 4) & 1;
            c11_behind_board_seen = (bits >> 5) & 1;
            c11_object10_received = (bits >> 6) & 1;
            c10_flags[0] = (bits >> 7) & 1;
            c04_story_stage = (bits >> 8) & 1;
            object_story_state[2] = (bits >> 9) & 1;
            c03_topic5_gate = (bits >> 10) & 1;
            room_c14_long_scene_done = (bits >> 11) & 1;
            c10_flags[4] = stage;
            start_options();
            largest = std::max(largest, enabled(0, 0).size());
        }
    }
    EXPECT_EQ(largest, 6u);
}

// --- the conversation's waits -----------------------------------------------------------------

TEST_F(RoomC03Talk, TheConversationWaitsKeepTheBirdQuietAndEndWithANewPause) {
    // The bird is freed here, unlike in load(), so the waits themselves must keep it silent.
    load();
    place(803, 563);
    listening();
    c03::bird_busy = 0;  // free to move, and in the room's loop to speak
    dialogue_choice_made = 1;
    for (bool bird : {false, true}) {
        SCOPED_TRACE(bird);
        traced.clear();
        // Reset once per mode, then checked after each of the six waits. Every wait must leave the
        // pause count between 8 and 12.
        c03::barkeeper_pause_count = 0;
        // Several long lines of the player: the bird moves meanwhile but says nothing.
        for (int i = 0; i < 6; ++i) {
            // A line of the player from bank 1. The wait must run it to its end: speech_active is
            // 0 after each wait.
            say_phrase(1, 80, 23);
            if (bird)
                c03::wait_dialogue_c03_bird();
            else
                c03::wait_dialogue_c03();
            EXPECT_EQ(speech_active, 0);
            EXPECT_GE(c03::barkeeper_pause_count, 8);
            EXPECT_LE(c03::barkeeper_pause_count, 12);
        }
        // Only the six player lines may appear, even though the bird is traced moving.
        EXPECT_EQ(lines_said(), Lines(6, "80/23"));
        EXPECT_TRUE(was_traced("actor c03_bird "));
    }
    // Without a choice made it goes on until one is (here: Esc, with the
    // pointer shown as the runner shows it for the choice).
    dialogue_choice_made = 0;
    show_cursor();
    std::string error;
    // Half a minute without a line: the bird moves on and on, and never speaks.
    ASSERT_TRUE(plat::headless::load_script_text("wait 3000\nkey esc\n", &error)) << error;
    traced.clear();
    c03::wait_dialogue_c03();
    // Esc counts as a choice. The wait returns with dialogue_choice_made set to 1, having said
    // nothing, and the bird is traced in state 2 or 4.
    EXPECT_EQ(dialogue_choice_made, 1);
    EXPECT_EQ(lines_said(), Lines{});
    EXPECT_TRUE(was_traced("actor c03_bird 2 ") || was_traced("actor c03_bird 4 "));
    // Reset after the Esc, before the fixture tears down.
    menu_request = 0;
}

// --- the extras -------------------------------------------------------------------------------

TEST_F(RoomC03Talk, TheExtrasSayTheirExchangesAndSetTheirFlags) {
    // Cases run in order on shared state. A repeated option with an empty setup checks that a
    // once-only exchange is silent the second time, as with 1.0.0, 2.1.0, 2.3.2 and 3.1.2. The
    // rows 0.0.3 show the stage rule: from 0 it becomes 1, while 3 stays 3.
    load();
    place(803, 563);
    struct Case {
        u8 level, page, option;
        std::function<void()> setup;
        Lines lines;
        std::function<void()> check;
    } cases[] = {
        {0, 0, 3, [] { c10_flags[4] = 0; }, {"80/17", "90/17"}, [] { EXPECT_EQ(c10_flags[4], 1); }},
        {0, 0, 3, [] { c10_flags[4] = 3; }, {"80/17", "90/17"}, [] { EXPECT_EQ(c10_flags[4], 3); }},
        {0, 0, 5, [] {}, {}, [] { EXPECT_EQ(c03_topic5_chosen, 1); }},
        {0, 0, 6, [] {},
         {"80/21", "90/21", "80/22", "90/22", "80/23", "90/23", "80/24", "90/24", "80/25", "90/25"},
         [] { EXPECT_EQ(c03_flags[20], 1); }},
        {0, 0, 7, [] {}, {"80/27", "90/25"}, nullptr},
        {1, 0, 0, [] { c03_flags[21] = 0; }, {"80/31", "90/31"}, [] { EXPECT_EQ(c03_flags[21], 1); }},
        {1, 0, 0, [] {}, {}, nullptr},
        {1, 0, 3, [] {}, {"80/35", "90/35", "91/32", "91/33", "91/34", "91/35"}, nullptr},
        {1, 1, 0, [] {}, {"9/16", "90/38"}, [] { EXPECT_EQ(c03_flags[16], 1); }},
        {1, 2, 1, [] {}, {}, [] { EXPECT_EQ(c03_flags[31], 1); }},
        {1, 3, 1, [] { c05b_flags[kC05bStageTalkDone] = 1; c10_flags[4] = 1; }, {"80/45", "90/45"},
         [] {
             EXPECT_EQ(c10_flags[4], 2);
             EXPECT_EQ(c03_flags[30], 1);
         }},
        {1, 3, 1, [] { c03_flags[30] = 0; }, {}, [] { EXPECT_EQ(c03_flags[30], 1); }},
        {2, 0, 0, [] {}, {}, [] { EXPECT_EQ(c03_flags[29], 1); }},
        {2, 0, 2, [] {}, {}, [] { EXPECT_EQ(room_c16_state, 1); }},
        {2, 1, 0, [] {}, {"80/54", "90/54"}, [] { EXPECT_EQ(c03_flags[22], 1); }},
        {2, 1, 0, [] {}, {}, nullptr},
        {2, 1, 1, [] {}, {"80/56", "90/56"}, [] { EXPECT_EQ(c03_flags[23], 1); }},
        {2, 1, 2, [] {}, {"80/58", "90/58"}, [] { EXPECT_EQ(c03_flags[28], 1); }},
        {2, 2, 0, [] {}, {"80/60", "90/60"}, nullptr},
        {2, 3, 0, [] {}, {"80/65", "90/65"}, nullptr},
        {2, 3, 1, [] {}, {}, [] { EXPECT_EQ(c03_flags[24], 1); }},
        {2, 3, 2, [] {}, {"80/68", "90/68"}, [] { EXPECT_EQ(c03_flags[25], 1); }},
        {2, 3, 2, [] {}, {}, nullptr},
        {3, 1, 1, [] {}, {"80/76", "90/76"}, [] { EXPECT_EQ(c03_flags[26], 1); }},
        {3, 1, 2, [] {}, {"80/78", "90/78"}, [] { EXPECT_EQ(c03_flags[27], 1); }},
        {3, 1, 2, [] {}, {}, nullptr},
        {3, 2, 3, [] {},
         {"81/19", "91/19", "81/20", "91/20", "81/21", "91/21", "81/22", "91/21", "81/22", "91/21", "81/22",
          "91/22"},
         nullptr},
        {0, 0, 0, [] {}, {}, nullptr},
        {1, 4, 1, [] {}, {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + "." + std::to_string(c.page) + "." + std::to_string(c.option));
        c.setup();
        // Puts the barkeeper back at the customer before every case, since an exchange may move
        // her.
        listening();
        EXPECT_EQ(extras_of(c.level, c.page, c.option), c.lines);
        if (c.check) c.check();
    }
}

// Option 4.0.4 alone serves the beer. It says seven lines, puts object 8 in its slot, traces
// action 5 3 and moves the barkeeper through states 11 and 13.
TEST_F(RoomC03Talk, TheBeerIsServedOnlyByOption404) {
    load();
    place(803, 563);
    listening();
    EXPECT_EQ(extras_of(4, 0, 4), (Lines{"91/29", "81/29", "81/30", "91/30", "81/31", "80/29", "90/29"}));
    EXPECT_NE(object_slot[8], 0);
    EXPECT_TRUE(was_traced("action 5 3"));
    EXPECT_TRUE(was_traced("actor c03_barkeeper 11 "));
    EXPECT_TRUE(was_traced("actor c03_barkeeper 13 "));
    // With the beer carried the platform's options are gone.
    c11_platform_object1_done = 1;
    // A fresh set-up with the beer now in object_slot[8] and the platform flag set. Both 0.0.6 and
    // 0.0.7 must be off.
    start_options();
    EXPECT_EQ(conversation_option(0, 0, 6).enabled, 0);
    EXPECT_EQ(conversation_option(0, 0, 7).enabled, 0);
}

// --- the talks --------------------------------------------------------------------------------

class RoomC03Talks : public RoomC03Talk {
   protected:
    // The talk with the conversation left by Esc at its first menu.
    Lines talk_leaving_by_esc(void (*talk)()) {
        // The script waits up to 200000 for a trace line starting "dialogue 0 0", meaning the
        // first menu is shown. It then waits 100 and presses Esc. The talk runs to its end inside
        // talk().
        std::string error;
        EXPECT_TRUE(plat::headless::load_script_text("until 200000 dialogue 0 0\nwait 100\nkey esc\n", &error))
            << error;
        traced.clear();
        talk();
        return lines_said();
    }
};

TEST_F(RoomC03Talks, TheFirstTalkRunsOnceThenTheConversation) {
    // Every talk left by Esc in these tests ends with 80/29 and 90/29.
    load();
    place(803, 563);
    Lines said = talk_leaving_by_esc(c03::talk_to_barkeeper);
    // The first talk, 29 lines in all, with the bird's interjections (9/9, 9/15, 9/12, 9/11) among
    // the exchange. It also sets c03_flags[10], [12] and [15].
    const Lines first = {"80/0",  "90/0", "80/1", "90/1", "9/9",   "80/2", "90/2", "80/3", "90/3",
                         "80/4",  "90/4", "80/5", "90/5", "9/15",  "80/6", "90/6", "80/7", "9/12",
                         "90/7",  "80/8", "9/11", "80/9", "90/9",  "80/10", "90/10", "80/11", "90/11",
                         "80/29", "90/29"};
    EXPECT_EQ(said, first) << joined(traced);
    EXPECT_TRUE(was_traced("dialogue 0 0 0 1 9"));
    EXPECT_TRUE(was_traced("dialogue end menu"));
    EXPECT_EQ(c03_flags[10], 1);
    EXPECT_EQ(c03_flags[12], 1);
    EXPECT_EQ(c03_flags[15], 1);
    // The Esc must leave the dialogue panel lowered.
    EXPECT_EQ(dialogue_panel_up, 0);
    // The second talk is a later one.
    force({at_least(100, 30)});
    said = talk_leaving_by_esc(c03::talk_to_barkeeper);
    EXPECT_EQ(said, (Lines{"80/12", "90/12", "80/29", "90/29"}));
}

// c03_flags[10] starts set, so only later greetings are possible. A draw below 30 gives 80/9, 90/9
// and 80/10.
TEST_F(RoomC03Talks, LaterTalksGreetByTheStory) {
    c03_flags[10] = 1;
    load();
    place(803, 563);
    force({below(100, 30)});
    EXPECT_EQ(talk_leaving_by_esc(c03::talk_to_barkeeper), (Lines{"80/9", "90/9", "80/10", "80/29", "90/29"}));
    // After C11's platform, until topic 20: without a draw.
    c11_platform_object1_done = 1;
    force({at_least(100, 30)});
    EXPECT_EQ(talk_leaving_by_esc(c03::talk_to_barkeeper), (Lines{"80/9", "90/9", "80/10", "80/29", "90/29"}));
}

// With c03_flags[10] clear, slot 306 still runs the first talk and sets c03_flags[10].
// c03_flags[0] is left untouched.
TEST_F(RoomC03Talks, Slot306RunsTheFirstTalkWhenTheEntryHasNot) {
    load();
    place(803, 563);
    Lines said = talk_leaving_by_esc(handler_table[306]);
    ASSERT_GE(said.size(), 2u);
    EXPECT_EQ(said[0], "80/0");
    EXPECT_EQ(c03_flags[10], 1);
    EXPECT_EQ(c03_flags[0], 0) << "only entry 3030 marks the first visit";
}

// Option rows of the raised panel: row r at screen y 614 + 28 r.
std::string click_row(int row) {
    // Row 2, for example, is at y 614 + 56 = 670. The pointer is moved there and given 20 to
    // settle before the click.
    const int y = 614 + 28 * row;
    return "move 500 " + std::to_string(y) + "\nwait 20\nclick 500 " + std::to_string(y) + "\n";
}

// Page 0.0 shows options 0, 1, 3 and 9, so row 2 picks option 3. Page 1.3 then shows 0 and 1, and
// row 0 picks option 0. Back on 0.0 only 0, 1 and 9 remain, so row 2 now picks option 9 and ends
// the talk.
TEST_F(RoomC03Talks, AOneOptionPageGoesBackUpAndTheLastRowEndsTheTalk) {
    c03_flags[10] = 1;
    c10_flags[0] = 1;  // 0.0.3 offered: rows 0, 1, 3, 9
    load();
    place(803, 563);
    const std::string script = "until 200000 dialogue 0 0 0 1 3 9\nwait 100\n" + click_row(2) +
                               "until 200000 dialogue 1 3 0 1\nwait 100\n" + click_row(0) +
                               "until 200000 dialogue 0 0 0 1 9\nwait 100\n" + click_row(2);
    std::string error;
    ASSERT_TRUE(plat::headless::load_script_text(script, &error)) << error;
    // Drawn at 30 or above, so the greeting is the 80/12 one.
    force({at_least(100, 30)});
    traced.clear();
    c03::talk_to_barkeeper();
    // 1.3.0 once, then 1.3.1 alone leads back to its own page: said without
    // asking, switched off, and page 0.0 again.
    EXPECT_EQ(lines_said(), (Lines{"80/12", "90/12", "80/16", "90/16", "80/17", "90/17", "80/43", "90/43", "80/44",
                                   "90/44", "80/29", "90/29"}))
        << joined(traced);
    // The last row ends the talk through "dialogue end next", not the Esc path's "dialogue end
    // menu". It leaves c10_flags[4] at 1 and c03_flags[30] at 1.
    EXPECT_TRUE(was_traced("dialogue end next"));
    EXPECT_EQ(c10_flags[4], 1);
    EXPECT_EQ(c03_flags[30], 1);
}

// --- whole runs of the game -------------------------------------------------------------------

std::vector<std::string> story(const std::vector<std::string>& trace) {
    // Keeps only the kinds of trace line that tell the story (lines, dialogue, rooms, handlers,
    // actions, gestures, items gained, exits). Frame-level noise is left out before the order
    // check.
    std::vector<std::string> out;
    for (const std::string& l : trace)
        if (l.rfind("say ", 0) == 0 || l.rfind("dialogue", 0) == 0 || l.rfind("room ", 0) == 0 ||
            l.rfind("handler ", 0) == 0 || l.rfind("action ", 0) == 0 || l.rfind("gesture ", 0) == 0 ||
            l.rfind("inventory add ", 0) == 0 || l.rfind("leave ", 0) == 0)
            out.push_back(l);
    return out;
}
// Checks that each wanted prefix appears in turn, with any other lines allowed between. For
// example, {"say 1 8 0", "x", "say 1 8 1"} against {"say 1 8 0", "say 1 8 1"} reaches at = 2 and
// passes.
bool in_order(const std::vector<std::string>& lines, const std::vector<std::string>& wanted) {
    size_t at = 0;
    for (const std::string& l : lines)
        if (at < wanted.size() && l.rfind(wanted[at], 0) == 0) ++at;
    return at == wanted.size();
}

// Runs the whole game binary headless. Each test gets its own temporary directory holding the demo
// data and the run's files.
class RoomC03TalkGame : public ::testing::Test {
   protected:
    // Writes the demo data under "demo" in the temporary directory, then runs ZEF_GAME there with
    // the options and script. The run is capped at max_ticks.
    test::GameRun run(const std::string& options, const std::string& script, int max_ticks) {
        std::string error;
        EXPECT_TRUE(test::demo_data(dir_ / "demo", &error)) << error;
        return test::run_game(ZEF_GAME, dir_.path(), "run", options, script, max_ticks);
    }
    test::TempDir dir_;
};

// One run from entry 3030: the first talk left by Esc, a look at the bird, a talk to it, a take
// from the ashtray, a second talk choosing row 2, and the exit to room 3158. Each step idles until
// the game is quiet.
TEST_F(RoomC03TalkGame, AFirstVisitTalksThenTheBirdTheAshtrayTheConversationAndTheEastBeach) {
    const std::string script =
        "until 300000 dialogue 0 0 0 1 9\nwait 100\nkey esc\nidle 60000\n"
        "move @4\nwait 30\nclick @4\nidle 60000\n"                            // look at the bird
        "move @4\nwait 30\nrclick @4\nwait 10\nclick @4\nidle 60000\n"        // talk to it
        "move @6\nwait 30\nrclick @6\nwait 10\nclick @6\nidle 60000\n"        // take from the ashtray
        "move @3\nwait 30\nrclick @3\nwait 10\nclick @3\n"                    // talk to the barkeeper
        "until 300000 dialogue 0 0\nwait 100\n" + click_row(2) + "idle 60000\n"
        // An exit's pointer shows walk/exit first.
        "move @2\nwait 30\nclick @2\nuntil 60000 room 3158\nwait 10\nclose\n";
    // A fixed seed: the bird's own lines, which clear the click latches, come at the same times.
    test::GameRun r = run("--start-room 3030 --seed 7", script, 400000);
    // A nonzero exit status fails at once and prints the game's output. The trace is only checked
    // once the run succeeded.
    ASSERT_EQ(r.status, 0) << r.output;
    std::vector<std::string> s = story(r.trace);
    // Handlers 307, 308, 313, 306 and 304 must fire in this order, each followed by its own lines.
    // Between them come object 14 gained and the final room 3158.
    EXPECT_TRUE(in_order(s, {"say 1 80 0", "say 1 90 0", "say 1 9 9", "say 1 90 11", "dialogue 0 0 0 1 9",
                             "say 1 80 29", "say 1 90 29", "handler 307", "say 1 7 0", "handler 308", "say 1 8 0",
                             "say 1 8 1", "say 1 9 ", "say 1 8 2", "handler 313", "gesture 4", "say 1 12 0",
                             "say 1 13 0", "action 4 0", "inventory add 14", "handler 306", "dialogue 0 0",
                             "say 1 80 29", "say 1 90 29", "handler 304", "room 3158"}))
        << joined(s);
}

}  // namespace
