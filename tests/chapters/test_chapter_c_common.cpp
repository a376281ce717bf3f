// Chapter C's common block: its story-variable table and block (two names
// on one byte, the panel's switches through one accessor, the new-game
// values), the new-game object values and handler slots, the object texts,
// the refresh by index and the handlers of slots 50-75 and the chalk
// sequence, each over its conditions with the generator's numbers forced.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "chapters/c/common_block.h"
#include "engine/archive.h"
#include "engine/display.h"
#include "engine/game_state.h"
#include "engine/random.h"
#include "engine/sound.h"
#include "engine/timer.h"
#include "engine/trace.h"
#include "engine/window.h"
#include "game/archive_pictures.h"
#include "platform/headless.h"
#include "scene/clicks.h"
#include "scene/hooks.h"
#include "scene/inventory.h"
#include "scene/phrases.h"
#include "scene/speech.h"
#include "scene/sprites.h"
#include "scene/stock_replies.h"
#include "scene/text_tables.h"
#include "shell/chapter_start.h"
#include "tests/engine/engine_fixture.h"
#include "tests/support/random_draws.h"
#include "tests/support/story_tables.h"
#include "tests/support/text_sets.h"
#include "tools/forge/demo_chapter_c.h"
#include "tools/forge/demo_stock_phrases.h"
#include "tools/forge/inventory.h"
#include "tools/forge/phrases.h"
#include "tools/forge/sound.h"

namespace {

// --- the story-variable table ---------------------------------------------------------------

const StoryVariable* row_named(const char* name) {
    // Searches the table row by row and returns the first row whose name matches exactly; a name
    // no row carries gives null, which the test asserts against before using the row.
    const StoryVariables& t = chapter_c_story_variables;
    for (u32 i = 0; i < t.count; ++i)
        if (std::strcmp(t.entries[i].name, name) == 0) return &t.entries[i];
    return nullptr;
}

// The first byte of each group of the block, and a few rows inside them.
TEST(ChapterCBlock, EachGroupStartsAtItsOffset) {
    // Each tuple is name, byte offset, width in bytes and element count, so a row covers offset to
    // offset + width * count - 1; c02_flags at 2 with sixteen one-byte entries covers 2-17, which
    // is why c03_flags starts at 18.
    const std::vector<std::tuple<const char*, u16, u8, u16>> rows = {
        // name, offset, width, count
        {"c01_visited", 0, 1, 1},
        {"c02_flags", 2, 1, 16},
        {"c03_flags", 18, 1, 32},
        {"c03_topic5_chosen", 50, 2, 1},
        {"c03_topic5_gate", 52, 1, 1},
        {"c04_music_started", 53, 1, 1},
        {"room_c04_state", 55, 1, 1},
        {"c04_exit_looked", 67, 1, 1},
        {"c05b_flags", 68, 1, 23},
        {"c05_talk_return", 91, 2, 1},
        {"c05_quay_return", 93, 2, 1},
        {"c05_loop7_phase", 95, 1, 1},
        {"c05_loop5_state", 98, 1, 1},
        {"c05_sequence_step", 105, 2, 1},
        {"c05b_extra_topic_flag", 107, 1, 1},
        {"c09_character_state", 108, 2, 1},
        {"c09_overlay_on", 114, 4, 1},
        {"c09_pose_hold_ticks", 122, 4, 1},
        {"c09_callout_seconds", 126, 1, 1},
        {"c09_first_visit_done", 127, 1, 1},
        {"c09_cable_flag", 132, 1, 1},
        {"c09_weapons_topic_done", 142, 1, 1},
        {"c09_conversation_gate", 143, 1, 1},
        {"c09_conversation_block", 144, 1, 1},
        {"c10_flags", 145, 1, 11},
        {"c10_bull_frame", 156, 1, 1},
        {"c10_hatch_frame", 158, 2, 1},
        {"c10_sequence_step", 164, 2, 1},
        {"c11_arrival_said", 166, 1, 1},
        {"c11_layer15_frame", 179, 1, 1},
        {"c11_layer17_frame", 180, 1, 1},
        {"c12_flags[0-6]", 181, 1, 7},
        {"c13_flags", 198, 1, 4},
        {"room_c14_long_scene_done", 202, 1, 1},
        {"room_c15_intro_done", 210, 1, 1},
        {"room_c16_state", 216, 1, 1},
        {"chapter_c_reached_c20", 217, 1, 1},
        {"panel_switch_3", 218, 1, 1},
        {"panel_visited", 221, 1, 1},
        {"panel_tripped", 226, 1, 1},
        {"room_c18_visited", 227, 1, 1},
        {"room_c18_talk_flag_6e", 240, 1, 1},
        {"room_c19_scene_seen", 241, 1, 1},
        {"room_c20_visited", 251, 1, 1},
        {"room_c21_visited", 262, 1, 1},
        {"room_c21_answers_used", 268, 1, 4},
        {"room_c03_flag_c", 272, 1, 1},
        {"chapter_c_topic_c", 273, 1, 1},
        {"room_c10_flag_a", 274, 1, 1},
    };
    // The declared block is 838 bytes although the rows reach only byte 274; the tail is packed as
    // zeros, as the round-trip test below requires.
    EXPECT_EQ(chapter_c_story_variables.block_size, 838);
    for (const auto& [name, offset, width, count] : rows) {
        SCOPED_TRACE(name);
        const StoryVariable* v = row_named(name);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->offset, offset);
        EXPECT_EQ(v->width, width);
        EXPECT_EQ(v->count, count);
    }
    // The rows end at byte 274; the rest of the block is no variable's.
    u32 end = 0;
    // The end of a row is offset + width * count; room_c10_flag_a at 274 with width 1 and count 1
    // gives 275, and no row reaches further.
    for (u32 i = 0; i < chapter_c_story_variables.count; ++i) {
        const StoryVariable& v = chapter_c_story_variables.entries[i];
        end = std::max<u32>(end, v.offset + static_cast<u32>(v.width) * v.count);
    }
    EXPECT_EQ(end, 275u);
}

// Where the block holds a given variable's byte, found by packing.
int offset_of(u8* variable) {
    // Packs the whole block twice, before and after marking the variable with 0xA7, and compares
    // the two; the variable is restored to 0 afterwards so later calls start from the cleared
    // state.
    std::vector<u8> before(kChapterCBlockBytes), after(kChapterCBlockBytes);
    // Clearing first makes the variable 0, so the 0xA7 marker is sure to differ from what the
    // first pack wrote.
    clear_story_variables(chapter_c_story_variables);
    pack_story_variables(chapter_c_story_variables, before.data(), kChapterCBlockBytes);
    *variable = 0xA7;
    pack_story_variables(chapter_c_story_variables, after.data(), kChapterCBlockBytes);
    *variable = 0;
    int found = -1;
    // The first differing byte gives its index and a second one gives -2; no differing byte leaves
    // -1, meaning no row packs that variable.
    for (u32 b = 0; b < kChapterCBlockBytes; ++b)
        if (before[b] != after[b]) found = found < 0 ? static_cast<int>(b) : -2;
    return found;
}

// A byte two groups of rooms name differently is one byte of the block.
TEST(ChapterCBlock, TwoNamesAreOneByteAndTheSwitchesOneAccessor) {
    // These c10_flags entries sit inside the c10_flags group, which starts at 145, so each index
    // lands at 145 plus its position in the array.
    EXPECT_EQ(offset_of(&c10_flags[kC10ChapterProgress]), 149);  // the chapter's progress
    EXPECT_EQ(offset_of(&c10_flags[kC10CharacterHere]), 147);
    EXPECT_EQ(offset_of(&c10_flags[kC10VideoFlag]), 146);
    EXPECT_EQ(offset_of(&c01_visited), 0);
    EXPECT_EQ(offset_of(&c03_flags[kC03FlagForC19]), 18);
    // c12_flags reaches past the seven entries its row is named for: 194 is 181 + 13, a byte
    // packed through another row, just as switch 7 at c12_flags[10] lands on 191.
    EXPECT_EQ(offset_of(&c12_flags[kC12FlagForC19]), 194);
    EXPECT_EQ(offset_of(&c12_flags[kC12FlagA]), 183);
    EXPECT_EQ(offset_of(&c05b_flags[kC05DetectorFlag]), 79);
    EXPECT_EQ(offset_of(&c05b_flags[kC05Object7Flag]), 81);
    EXPECT_EQ(offset_of(&c05b_flags[kC05bTopic11Said]), 86);
    EXPECT_EQ(offset_of(&c05b_flags[kC05HammockFlag]), 71);
    // The panel: switch n's byte, and the switches C17 keeps of its own.
    const std::vector<std::pair<u8, int>> switches = {{1, 187}, {2, 188}, {3, 218}, {4, 219},
                                                      {5, 189}, {6, 190}, {7, 191}};
    // Switches 1, 2, 5, 6 and 7 map onto c12_flags[6] to [10] (187-191), while 3 and 4 live at 218
    // and 219, so panel_switch is not a plain index into one array.
    for (auto [number, offset] : switches) {
        SCOPED_TRACE(int(number));
        EXPECT_EQ(offset_of(&panel_switch(number)), offset);
    }
    // The accessor returns a reference into c12_flags itself, so writing a switch through it
    // changes that array.
    EXPECT_EQ(&panel_switch(1), &c12_flags[6]);
    EXPECT_EQ(&panel_switch(7), &c12_flags[10]);
    // A number outside 1-7 reaches no variable of the block.
    for (u8 number : {0, 8, 255}) EXPECT_EQ(offset_of(&panel_switch(number)), -1) << int(number);
}

TEST(ChapterCBlock, PassesTheSharedTableCheck) {
    // Runs the checker shared by all chapters' tables against this table and the chapter's block
    // size.
    test::expect_story_table_sound(chapter_c_story_variables, kChapterCBlockBytes, "C");
}

TEST(ChapterCBlock, DistinctValuesSurviveARoundTripLittleEndianAndUnusedBytesStayZero) {
    const StoryVariables& t = chapter_c_story_variables;
    std::vector<u8> pattern(kChapterCBlockBytes);
    // Bytes get b * 13 + 1 modulo 256, so neighbours always differ and a swapped or shifted field
    // shows; byte 50 holds 139 and byte 51 holds 152.
    for (u32 b = 0; b < kChapterCBlockBytes; ++b) pattern[b] = static_cast<u8>(b * 13 + 1);
    unpack_story_variables(t, pattern.data(), kChapterCBlockBytes);
    // Two-byte fields are little-endian: 139 | 152 << 8 gives 39051 for c03_topic5_chosen.
    EXPECT_EQ(c03_topic5_chosen, static_cast<u16>(pattern[50] | pattern[51] << 8));
    // Bytes 118-121 lie between c09_overlay_on (114-117) and c09_pose_hold_ticks (122), and are
    // read as one four-byte value with the lowest byte first.
    EXPECT_EQ(c09_summon_request, static_cast<u32>(pattern[118] | pattern[119] << 8 | pattern[120] << 16 |
                                                   static_cast<u32>(pattern[121]) << 24));
    EXPECT_EQ(room_c10_flag_a, pattern[274]);
    // The buffer starts as 0xEE, so any byte the pack left unwritten would show up instead of
    // passing as zero.
    std::vector<u8> block(kChapterCBlockBytes, 0xEE);
    pack_story_variables(t, block.data(), kChapterCBlockBytes);
    for (u32 b = 0; b < 275; ++b) EXPECT_EQ(block[b], pattern[b]) << b;
    // ASSERT stops at the first wrong tail byte rather than reporting each of the 563 bytes that
    // follow.
    for (u32 b = 275; b < kChapterCBlockBytes; ++b) ASSERT_EQ(block[b], 0) << b;
}

TEST(ChapterCBlock, TheResetSetsThePanelsFiveSwitchesAndClearsTheRest) {
    // Every variable starts at 0x5A, so the reset has to write each one rather than rely on bytes
    // that were already zero.
    std::vector<u8> pattern(kChapterCBlockBytes, 0x5A);
    unpack_story_variables(chapter_c_story_variables, pattern.data(), kChapterCBlockBytes);
    // object_story_state is not packed into the block, so its clearing is checked on its own.
    object_story_state[3] = 9;
    reset_chapter_c_state();
    EXPECT_EQ(object_story_state[3], 0);
    std::vector<u8> block(kChapterCBlockBytes, 0xEE);
    pack_story_variables(chapter_c_story_variables, block.data(), kChapterCBlockBytes);
    // After a reset only five bytes are 1: 188, 190 and 191 are switches 2, 6 and 7 on c12_flags,
    // and 218 and 219 are switch 3 and the byte panel_switch(4) reaches.
    const std::vector<u32> on = {188, 190, 191, 218, 219};  // switches 2, 6, 7, 3 and the lever
    for (u32 b = 0; b < kChapterCBlockBytes; ++b)
        EXPECT_EQ(block[b], std::find(on.begin(), on.end(), b) != on.end() ? 1 : 0) << b;
    // Index 0 is unused; switches 3 and 4 read 1 through bytes 218 and 219, while switches 1 and 5
    // stay 0.
    const u8 expected[8] = {0, 0, 1, 1, 1, 0, 1, 1};
    for (u8 n = 1; n <= 7; ++n) EXPECT_EQ(panel_switch(n), expected[n]) << int(n);
}

// --- the fixture: the panel, the phrases and the chapter's sounds ---------------------------

std::vector<std::string> events;
// Keeps only mode-0 speech, written as "say key1/key2" with the mood of phrase part 0 at that
// moment; any other line is kept whole when it starts with one of the listed heads and has no "
// picture " in it.
void listen(const char* line) {
    std::string l = line;
    unsigned mode = 0, key1 = 0, key2 = 0;
    // A say line with fewer than three numbers fails here and then matches none of the heads
    // below, so it is dropped.
    if (std::sscanf(line, "say %u %u %u", &mode, &key1, &key2) == 3) {
        if (mode != 0) return;
        events.push_back("say " + std::to_string(key1) + "/" + std::to_string(key2) + " m" +
                         std::to_string(phrase_part_moods[0]));
        return;
    }
    // rfind with a start of 0 only matches at position 0, which makes it a prefix test.
    for (const char* head : {"closeup ", "inventory add", "inventory remove", "sound ui 0", "object ", "fade music"})
        if (l.rfind(head, 0) == 0 && l.find(" picture ") == std::string::npos) events.push_back(l);
}

void carry(std::initializer_list<u8> objects) {
    for (u8 o : objects) add_inventory_object(o);
}
// An object in the hand as the inventory click puts it there.
void hold(u8 object) {
    // The object's slot is read before the object is taken out of it, matching how the inventory
    // click fills held_object_slot.
    held_object_slot = object_slot[object];
    held_object.store(object);
    take_object_from_slot(held_object_slot);
}
// Runs a slot and lets its last line end.
void run(u16 slot) {
    // Waiting for the player's speech means the next case starts with no line still playing; the
    // handler test checks speech_active is 0 afterwards.
    call_handler(slot);
    wait_player_speech();
}

class ChapterC : public test::EngineTest {
   protected:
    void SetUp() override {
        // The archives are written before anything reads them: the engine items and inventory
        // group, the phrase table in RESOURCE.003, and the chapter's music and effects in M02 and
        // S02.
        EngineTest::SetUp();
        forge::Resource000 a;
        forge::add_engine_items(a, false);
        forge::add_inventory_group(a, 3);
        write_data(a);
        std::vector<forge::PhraseLine> lines = forge::placeholder_phrases();
        forge::add_stock_reply_phrases(lines);
        forge::add_chapter_c_object_phrases(lines);
        ASSERT_TRUE(forge::write_file(data("RESOURCE/RESOURCE.003"), forge::build_phrase_table(lines)));
        std::vector<forge::SoundEntry> music, sounds;
        forge::add_chapter_c_sounds(music, sounds);
        ASSERT_TRUE(forge::write_file(data("RESOURCE/RESOURCE.M02"), forge::build_sound_archive(music)));
        ASSERT_TRUE(forge::write_file(data("RESOURCE/RESOURCE.S02"), forge::build_sound_archive(sounds)));
        start_display("565");
        // The timer is started only when it is not running yet, so a fixture that runs after
        // another one does not start it a second time.
        if (!plat::timer_running()) {
            ASSERT_TRUE(plat::start_timer(timer_callback));
        }
        ASSERT_EQ(read_archive_head(), 1);
        build_blend_tables();
        forget_inventory_sets();
        room_id = 3020;
        // Chapter index 2 is the one these tests load for chapter C, for its background and its
        // sounds alike.
        loaded_chapter = 2;
        load_chapter_background(2);
        load_panel_pictures();
        volume_setting = 100;
        app_active = 1;
        ASSERT_EQ(start_sound(), 1u);
        load_chapter_sound(2);
        ASSERT_TRUE(load_phrase_table());
        // The inventory and the hand are emptied so that each test carries only what it adds
        // itself.
        std::memset(inventory_slots, 0, sizeof inventory_slots);
        std::memset(object_slot, 0, sizeof object_slot);
        inventory_count = 0;
        inventory_pending_object = 0;
        held_object.store(0);
        held_object_slot = 0;
        // The reset runs before the set loader, so the loader's object tables are built over
        // cleared story state.
        reset_chapter_c_state();
        load_chapter_c_set();
        // The inventory counts as shown before its zones are built.
        inventory_shown = 1;
        build_inventory_zones();
        events.clear();
        // The listener is attached last, so nothing traced during setup lands in events.
        set_trace_listener(listen);
    }
    void TearDown() override {
        // The listener is detached first, so stopping sound and the timer records nothing into a
        // finished test's events.
        set_trace_listener(nullptr);
        stop_sound();
        plat::stop_timer();
        EngineTest::TearDown();
    }
};

using test::Draw;
using test::force;
// Each Draw tests the next game_rand value; odd() passes only odd numbers and even() only even
// ones.
Draw odd() { return [](int r) { return r % 2 == 1; }; }
Draw even() { return [](int r) { return r % 2 == 0; }; }

// --- new-game values, slots, texts ----------------------------------------------------------

TEST_F(ChapterC, NewGameValuesOverAllPairsAndHandlerSlots) {
    // Object 0 stands for no object and keeps zero values.
    EXPECT_EQ(object_state[0], 0);
    EXPECT_EQ(object_label_mode[0], 0);
    for (u8 i = 1; i <= 21; ++i) {
        SCOPED_TRACE(int(i));
        EXPECT_EQ(object_state[i], 2);
        EXPECT_EQ(object_label_mode[i], 1);
        // Only verb 1 has a handler, slot 49 + i: object 1 gets slot 50 and object 21 gets slot
        // 70, the look handlers listed in handler_cases.
        for (u8 verb = 0; verb < kObjectVerbs; ++verb) EXPECT_EQ(object_actions[i][verb], verb == 1 ? 49 + i : 0);
    }
    // Every pair of objects 1-21, by the combination table.
    auto in = [](std::initializer_list<u8> list, u8 x) { return std::find(list.begin(), list.end(), x) != list.end(); };
    // The first rule that matches wins: (2, 16) gives 73 before the 16-17 rule is reached, and (2,
    // 2) falls through every rule to 1 because b must differ from 2.
    for (u8 a = 1; a <= 21; ++a)
        for (u8 b = 1; b <= 21; ++b) {
            u16 want = 1;
            if ((a == 16 && b == 17) || (a == 17 && b == 16)) want = 71;
            else if ((a == 14 && b == 18) || (a == 18 && b == 14)) want = 72;
            else if (a == 2 && b != 2) want = 73;
            else if ((in({1, 7}, a) && in({5, 15, 16, 19}, b)) || (in({1, 7}, b) && in({5, 15, 16, 19}, a)))
                want = 74;
            else if ((a == 1 && in({3, 9}, b)) || (b == 1 && in({3, 9}, a))) want = 75;
            // The table is indexed held object first, then target; (5, 1) gives 74 through the
            // second half of the 1/7 rule, with 1 as b.
            EXPECT_EQ(object_on_object_actions[a][b], want) << int(a) << " on " << int(b);
        }
    EXPECT_EQ(object_on_object_actions[5][1], 74);  // the board held over the pet
    EXPECT_EQ(object_on_object_actions[7][5], 74);
    EXPECT_EQ(object_on_object_actions[1][2], 1);   // nothing held over the detector
    EXPECT_EQ(object_on_object_actions[0][5], 0);
    // Indexes outside 1-21 on either side stay 0.
    EXPECT_EQ(object_on_object_actions[22][1], 0);
    // The set loader's icons and pointer shapes: object k icon k - 1.
    for (u8 i = 1; i <= 21; ++i) {
        EXPECT_EQ(object_icon[i], i - 1) << int(i);
        // Pointer shapes step by two from 15: object 5 gets icon 4 and cursor 15 + 2 * 4 = 23.
        EXPECT_EQ(object_cursor[i], 15 + 2 * (i - 1)) << int(i);
    }
    for (int slot = 0; slot <= 300; ++slot) {
        SCOPED_TRACE(slot);
        // Slots 2-37 hold the 36 stock replies in order, 50-75 the chapter's 26 handlers, and
        // every other slot up to 300 does nothing.
        if (slot >= 2 && slot <= 37)
            EXPECT_EQ(handler_table[slot], stock_reply_handlers[slot - 2]);
        else if (slot >= 50 && slot <= 75)
            EXPECT_NE(handler_table[slot], do_nothing);
        else
            EXPECT_EQ(handler_table[slot], do_nothing);
    }
}

TEST_F(ChapterC, ObjectTextsPassTheMemberCheckAndHoldTheStoryNames) {
    const test::ChapterTextRow* row = test::chapter_text_row('C');
    ASSERT_NE(row, nullptr);
    // The checker returns a list of problems; an empty list is a pass.
    EXPECT_EQ(test::check_chapter_text_operation(chapter_c_object_texts, *row), std::vector<std::string>{});
    // Running the operation fills the name, verb and sentence tables the checks below read.
    chapter_c_object_texts();
    EXPECT_STREQ(object_names[10], "HAWAIIANIISCHES ERINNERUNGSFOTO");
    EXPECT_STREQ(object_names[20], "SCHILDKR\xD6TENPANZER");
    EXPECT_STREQ(object_names[29], "ZIGARRENR\xD6HRCHEN ");
    EXPECT_STREQ(object_names[32], "GUSSFORM F\xDCR KREIDE");
    // The literal is split because C is a hex digit: written as one string, \xDCC would be read as
    // a single escape.
    EXPECT_STREQ(object_verb_texts[9][1], "BETRACHTE DAS ST\xDC" "CK SEIL");
    // The coordinates sentence is stored under both orders of objects 16 and 17.
    EXPECT_STREQ(object_on_object_texts[16][17], "GIB DIE KOORDINATEN IN DAS GPS EIN");
    EXPECT_STREQ(object_on_object_texts[17][16], "GIB DIE KOORDINATEN IN DAS GPS EIN");
    EXPECT_STREQ(object_on_object_texts[29][29], "BENUTZ DAS TALKPUDER AM ZIGARRENR\xD6HRCHEN");
    EXPECT_STREQ(object_on_object_texts[30][30], "F\xDCLL DAS ZIGARRENR\xD6HRCHEN MIT MEHR TALKPUDER");
    EXPECT_STREQ(object_on_object_texts[31][31], "F\xDCLL DIE KREIDEGUSSFORM");
}

// --- the refresh ------------------------------------------------------------------------------

std::string sentence(u8 a, u8 b) { return object_on_object_texts[a][b]; }

struct RefreshCase {
    const char* name;
    std::function<void()> states;
    u8 object;
    // The values the refresh must leave; 99 means the refresh does not touch icon or cursor, since
    // the test writes 99 before each run.
    u8 icon, cursor;
    const char* name_shown;  // null: left as it was ("ALT")
    // The spare sentence at [18][14] is expected to be a copy of [n][n]; [29][29], [30][30] and
    // [31][31] are the tube's three states and the mould.
    int sentence_from;       // the spare sentence [n][n] at [18][14]; -1: left as it was
};

TEST_F(ChapterC, EachRefreshIndexSetsItsObjectFromItsState) {
    // Returns a setter that keeps index and value by copy, so it can run later from inside the
    // case.
    auto state = [](u8 index, u8 value) { return [=] { object_story_state[index] = value; }; };
    const std::vector<std::pair<u8, RefreshCase>> cases = {
        {3, {"plain tube", state(3, 0), 14, 99, 99, "ZIGARRENR\xD6HRCHEN ", 29}},
        {3, {"tube with resin", state(3, 1), 14, 99, 99, "ZIGARRENR\xD6HRCHEN MIT HARZ", 29}},
        {3, {"tube with talcum", state(3, 2), 14, 99, 99, "ZIGARRENR\xD6HRCHEN MIT TALKPUDER", 30}},
        {3, {"the mould, whatever the tube", [] { object_story_state[2] = 1, object_story_state[3] = 2; }, 14, 99, 99,
             "GUSSFORM F\xDCR KREIDE", 31}},
        {3, {"a filling above 2 keeps name and sentence", state(3, 3), 14, 99, 99, nullptr, -1}},
        {5, {"the pet", state(5, 0), 1, 0, 15, nullptr, -1}},
        {5, {"the pet's second look", state(5, 1), 1, 22, 59, nullptr, -1}},
        {5, {"the pet's variant 2 is the first look", state(5, 2), 1, 0, 15, nullptr, -1}},
        {4, {"the butter", state(4, 0), 13, 12, 39, nullptr, -1}},
        {4, {"the butter's second icon", state(4, 1), 13, 21, 57, nullptr, -1}},
    };
    for (const auto& [index, c] : cases) {
        SCOPED_TRACE(c.name);
        // Each case runs with its own index and with 255, which also runs the other objects'
        // refreshes; the other objects' fields are left as the reset and loader made them.
        for (u8 which : {index, u8(255)}) {
            reset_chapter_c_state();
            load_chapter_c_set();
            object_icon[c.object] = 99;
            object_cursor[c.object] = 99;
            // "ALT" makes an untouched name or sentence visible, since the loader's text would be
            // hard to tell apart from a refreshed one.
            store_text(object_names[c.object], "ALT");
            store_text(object_on_object_texts[18][14], "ALT");
            c.states();
            events.clear();
            chapter_c_refresh_objects(which);
            EXPECT_EQ(object_icon[c.object], c.icon);
            EXPECT_EQ(object_cursor[c.object], c.cursor);
            EXPECT_EQ(std::string(object_names[c.object]), c.name_shown ? c.name_shown : "ALT");
            // With 255 the tube's refresh runs too and sets the sentence.
            if (which == index) {
                EXPECT_EQ(sentence(18, 14),
                          c.sentence_from < 0 ? "ALT" : sentence(u8(c.sentence_from), u8(c.sentence_from)));
            }
        }
    }
}

TEST_F(ChapterC, OtherIndexesOnlyRedrawAnd255RunsThreeFiveFourInOrder) {
    object_story_state[3] = 1;
    object_story_state[4] = 1;
    object_story_state[5] = 1;
    std::vector<u8> icons(object_icon, object_icon + kInventoryObjects);
    std::string name14 = object_names[14];
    // Indexes other than 3, 4, 5 and 255 change no icon and leave the tube's name as it was, even
    // with every state set to 1.
    for (u8 index : {0, 1, 2, 6, 7, 254}) chapter_c_refresh_objects(index);
    EXPECT_EQ(std::vector<u8>(object_icon, object_icon + kInventoryObjects), icons);
    EXPECT_EQ(object_names[14], name14);
    events.clear();
    chapter_c_refresh_objects(255);
    std::vector<std::string> looks;
    for (const std::string& e : events)
        if (e.rfind("object ", 0) == 0) looks.push_back(e);
    // The trace shows that 255 refreshes the tube, the pet and the butter in that order; names in
    // the trace carry accented letters as UTF-8 byte pairs, while the table holds one byte each.
    EXPECT_EQ(looks, (std::vector<std::string>{"object 14 icon 13 cursor 41 \"ZIGARRENR\xC3\x96HRCHEN MIT HARZ\"",
                                               "object 1 icon 22 cursor 59 \"HAUSTIER\"",
                                               "object 13 icon 21 cursor 57 \"BUTTER\""}));
    // Copied, never appended: a second refresh changes and traces nothing.
    events.clear();
    // With nothing changed a second 255 emits no object line, so the refresh traces only a change,
    // and the name holds the same text rather than a doubled one.
    chapter_c_refresh_objects(255);
    EXPECT_STREQ(object_names[14], "ZIGARRENR\xD6HRCHEN MIT HARZ");
    for (const std::string& e : events) EXPECT_NE(e.rfind("object ", 0), 0u) << e;
}

// What a load compares: the object tables a refresh may touch (the texts up
// to their terminators).
struct Tables {
    std::vector<u8> icons, cursors;
    std::vector<std::string> names, sentences;
    // The defaulted comparison compares all four vectors element by element.
    bool operator==(const Tables&) const = default;
};
Tables tables() {
    Tables t;
    t.icons.assign(object_icon, object_icon + kInventoryObjects);
    t.cursors.assign(object_cursor, object_cursor + kInventoryObjects);
    // Texts are read as C strings, so whatever follows a terminator does not count.
    for (int o = 0; o < kTextObjects; ++o) {
        t.names.emplace_back(object_names[o]);
        for (int b = 0; b < kTextObjects; ++b) t.sentences.emplace_back(object_on_object_texts[o][b]);
    }
    return t;
}

// Object tables are not saved: a load sets the chapter up afresh and
// refreshes with 255. That must give what the handlers left.
TEST_F(ChapterC, AFreshSetUpAndRefreshGiveWhatTheHandlersLeft) {
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"C11 gives the pet its second look", [] {
             object_story_state[5] = 1;
             chapter_c_refresh_objects(5);
         }},
        {"a room fills the tube with resin", [] {
             object_story_state[3] = 1;
             chapter_c_refresh_objects(3);
         }},
        {"the talcum on the resin: the chalk and the mould", [] {
             // This step relies on the previous one, which left the tube in state 1, so holding
             // the powder (18) over it makes the chalk.
             c09_powder_allowed = 1;
             hold(18);
             run(72);
         }},
        {"the butter's second icon", [] {
             object_story_state[4] = 1;
             chapter_c_refresh_objects(4);
         }},
    };
    // The pet, the butter, the tube and the powder are carried, so every refresh has an object in
    // a slot to work on.
    carry({1, 13, 14, 18});
    chapter_c_refresh_objects(255);
    for (const auto& [name, step] : steps) {
        SCOPED_TRACE(name);
        step();
        // Every step has to leave the hand empty.
        ASSERT_EQ(held_object.load(), 0);
        // The chalk added by the third step leaves a close-up waiting, which is shown so it does
        // not carry into the next step.
        if (inventory_pending_object) show_pending_object_closeup();
        Tables left = tables();
        std::vector<u8> states(object_story_state, object_story_state + kObjectStoryStates);
        // Reloading the set puts the object tables back to their loaded values but must keep
        // object_story_state, as a load does; the 255 refresh then has to rebuild what the step
        // left.
        load_chapter_c_set();
        ASSERT_EQ(std::vector<u8>(object_story_state, object_story_state + kObjectStoryStates), states);
        chapter_c_refresh_objects(255);
        EXPECT_TRUE(tables() == left) << "a load differs from what the handlers left";
    }
    // After all the steps the mould has been made and the chalk (object 15) holds a slot.
    EXPECT_EQ(object_story_state[2], 1);
    EXPECT_NE(object_slot[15], 0);
}

// --- the handlers -------------------------------------------------------------------------------

struct HandlerCase {
    const char* name;
    u16 slot;
    // Runs after the fixture's reset and with every object but the chalk carried: it sets story
    // bytes and may put an object in the hand.
    std::function<void()> setup;  // states, the hand
    // The numbers forced in order; empty means the handler's lines must not depend on the
    // generator.
    std::vector<Draw> draws;
    // The trace lines expected, in order.
    std::vector<std::string> events;
    std::function<void()> after;  // further checks (null: none)
};

const std::vector<HandlerCase>& handler_cases() {
    auto none = [] {};
    auto state = [](u8 index, u8 value) { return [=] { object_story_state[index] = value; }; };
    // Built once, on the first call, and kept for later calls.
    static const std::vector<HandlerCase> cases = {
        {"look 1", 50, none, {odd()}, {"closeup 1 in", "say 151/1 m0"}, nullptr},
        {"look 1, second look, C03 stage 2", 50, [] { object_story_state[5] = 1, c03_flags[11] = 2; }, {},
         {"closeup 1 in", "say 151/4 m1"}, nullptr},
        {"look 1, second look, C03 stage 9", 50, [] { object_story_state[5] = 1, c03_flags[11] = 9; }, {},
         {"closeup 1 in", "say 151/4 m1"}, nullptr},
        {"look 1, second look, stage 1", 50, [] { object_story_state[5] = 1, c03_flags[11] = 1; }, {odd()},
         {"closeup 1 in", "say 151/3 m0"}, nullptr},
        {"look 2", 51, none, {}, {"closeup 2 in", "say 152/0 m0"}, nullptr},
        {"look 2, detector flag", 51, [] { c05b_flags[kC05DetectorFlag] = 1; }, {}, {"closeup 2 in", "say 152/1 m0"},
         nullptr},
        {"look 3", 52, none, {odd()}, {"closeup 3 in", "say 153/1 m0"}, nullptr},
        {"look 3, cable flag, r2 0", 52, [] { c09_cable_flag = 1; }, {even()}, {"closeup 3 in", "say 153/2 m0"},
         nullptr},
        {"look 3, cable flag, r2 1", 52, [] { c09_cable_flag = 1; }, {odd()}, {"closeup 3 in", "say 153/0 m0"},
         nullptr},
        {"look 4", 53, none, {}, {"closeup 4 in", "say 154/0 m0"}, nullptr},
        {"look 5", 54, none, {}, {"closeup 5 in", "say 155/0 m3"}, nullptr},
        {"look 6", 55, none, {}, {"closeup 6 in", "say 156/0 m0"}, nullptr},
        {"look 7, flag set", 56, [] { c05b_flags[kC05Object7Flag] = 1; }, {}, {"closeup 7 in", "say 157/1 m3"},
         nullptr},
        {"look 7, flag clear: two lines, one after the other", 56, none, {},
         {"closeup 7 in", "say 157/0 m0", "say 157/1 m0"}, nullptr},
        {"look 8", 57, none, {}, {"closeup 8 in", "say 158/0 m0"}, nullptr},
        {"look 9", 58, none, {}, {"closeup 9 in", "say 159/0 m0"}, nullptr},
        {"look 10", 59, none, {}, {"closeup 10 in", "say 160/0 m0"}, nullptr},
        {"look 11", 60, none, {odd()}, {"closeup 11 in", "say 161/1 m0"}, nullptr},
        {"look 12", 61, none, {even()}, {"closeup 12 in", "say 162/0 m0"}, nullptr},
        {"look 13 keeps the moods", 62, none, {}, {"closeup 13 in", "say 163/0 m7"}, nullptr},
        {"look 13, second icon", 62, state(4, 1), {}, {"closeup 13 in", "say 163/1 m7"}, nullptr},
        {"look 14 plain", 63, none, {odd()}, {"closeup 14 in", "say 164/1 m0"}, nullptr},
        {"look 14 resin", 63, state(3, 1), {}, {"closeup 14 in", "say 164/2 m3"}, nullptr},
        {"look 14 talcum", 63, state(3, 2), {}, {"closeup 14 in", "say 164/3 m0"}, nullptr},
        {"look 14 above 2: no line", 63, state(3, 3), {}, {"closeup 14 in"}, nullptr},
        {"look 14 as the mould: the plain tube's lines", 63, state(2, 1), {even()}, {"closeup 14 in", "say 164/0 m0"},
         nullptr},
        {"look 15", 64, none, {}, {"closeup 15 in", "say 165/0 m0"}, nullptr},
        {"look 16", 65, none, {}, {"closeup 16 in", "say 166/0 m0"}, nullptr},
        {"look 17", 66, none, {}, {"closeup 17 in", "say 167/0 m0"}, nullptr},
        {"look 18", 67, none, {}, {"closeup 18 in", "say 168/0 m0"}, nullptr},
        {"look 18, tube with talcum", 67, state(3, 2), {odd()}, {"closeup 18 in", "say 168/1 m0"}, nullptr},
        {"look 18, tube with talcum, mould made", 67, [] { object_story_state[3] = 2, object_story_state[2] = 1; }, {},
         {"closeup 18 in", "say 168/0 m0"}, nullptr},
        {"look 18, mould byte 2", 67, [] { object_story_state[3] = 3, object_story_state[2] = 2; }, {even()},
         {"closeup 18 in", "say 168/0 m0"}, nullptr},
        {"look 19", 68, none, {}, {"closeup 19 in", "say 169/0 m0"}, nullptr},
        {"look 20", 69, none, {}, {"closeup 20 in", "say 170/0 m0"}, nullptr},
        {"look 20, C20's head scene done", 69, [] { room_c20_head_scene_done = 1; }, {},
         {"closeup 20 in", "say 170/1 m0"}, nullptr},
        {"look 21", 70, none, {}, {"closeup 21 in", "say 171/0 m0"}, nullptr},
        {"coordinates used", 71, [] { chapter_c_reached_c20 = 1, hold(16); }, {}, {"say 32/1 m0"},
         [] { EXPECT_EQ(room_id, 3020); }},
        {"powder not allowed", 72, [] { hold(18); }, {}, {"say 32/1 m0"}, nullptr},
        {"powder, mould made", 72, [] { c09_powder_allowed = 1, object_story_state[2] = 1, hold(18); }, {},
         {"say 173/5 m0", "say 173/6 m0"}, [] { EXPECT_EQ(object_story_state[2], 1); }},
        {"powder, plain tube", 72, [] { c09_powder_allowed = 1, hold(18); }, {},
         {"say 173/0 m2", "say 173/1 m0", "object 14 icon 13 cursor 41 \"ZIGARRENR\xC3\x96HRCHEN MIT TALKPUDER\""},
         [] {
             // The plain tube takes the powder: its state goes from 0 to 2, the powder leaves the
             // hand, and the spare sentence becomes the talcum sentence.
             EXPECT_EQ(object_story_state[3], 2);
             EXPECT_EQ(held_object.load(), 0);
             EXPECT_EQ(sentence(18, 14), sentence(30, 30));
         }},
        {"powder on the resin: the chalk", 72, [] { c09_powder_allowed = 1, object_story_state[3] = 1, hold(14); }, {},
         {"say 173/0 m2", "say 173/1 m0", "say 173/2 m0", "say 173/3 m0",
          "object 14 icon 13 cursor 41 \"GUSSFORM F\xC3\x9CR KREIDE\"", "inventory add 15 21", "closeup 15 in",
          "say 173/4 m2"},
         [] {
             // The chalk sequence sets the mould byte, returns the tube's state to 0, adds the
             // chalk and makes [18][14] the mould's sentence; in "inventory add 15 21" the second
             // number follows the 20 objects already carried.
             EXPECT_EQ(object_story_state[2], 1);
             EXPECT_EQ(object_story_state[3], 0);
             EXPECT_NE(object_slot[15], 0);
             EXPECT_EQ(sentence(18, 14), sentence(31, 31));
         }},
        {"powder again after stage 2", 72, [] { c09_powder_allowed = 1, object_story_state[3] = 2, hold(18); }, {},
         {"say 173/5 m0"}, [] { EXPECT_EQ(object_story_state[3], 2); }},
        {"powder, tube above 2", 72, [] { c09_powder_allowed = 1, object_story_state[3] = 3, hold(18); }, {}, {},
         [] { EXPECT_EQ(object_story_state[3], 3); }},
        {"detector on 5", 73, [] { hold(2); }, {}, {"say 174/0 m1"}, nullptr},
        {"pet refusal", 74, [] { hold(7); }, {}, {"say 175/0 m3"}, nullptr},
        {"pet with a line", 75, [] { hold(1); }, {}, {"say 176/0 m0"}, nullptr},
    };
    return cases;
}

TEST_F(ChapterC, EveryHandlerOverItsConditions) {
    for (const HandlerCase& c : handler_cases()) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty inventory, an empty hand and room 3020, because the cases
        // before it may have changed all three.
        std::memset(inventory_slots, 0, sizeof inventory_slots);
        std::memset(object_slot, 0, sizeof object_slot);
        inventory_count = 0;
        inventory_pending_object = 0;
        held_object.store(0);
        held_object_slot = 0;
        room_id = 3020;
        reset_chapter_c_state();
        load_chapter_c_set();
        // The 255 refresh makes object tables match the states the setup will change, before the
        // setup runs.
        chapter_c_refresh_objects(255);
        // Moods start at 7, so a line that sets no mood shows m7, as look 13 does, while the other
        // lines show the mood their handler gives.
        std::memset(phrase_part_moods, 7, kPhraseParts);
        // Everything but the chalk is carried (the chalk for its own look).
        for (u8 o = 1; o <= 21; ++o)
            if (o != 15 || c.slot == 64) add_inventory_object(o);
        c.setup();
        events.clear();
        // Draws are forced only when a case lists them; other cases run on whatever the generator
        // holds.
        if (!c.draws.empty()) force(c.draws);
        run(c.slot);
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(speech_active, 0);
        // Runs the case's own further checks before a waiting close-up is shown.
        if (c.after) c.after();
        if (inventory_pending_object) show_pending_object_closeup();
    }
}

// Slot 71: the scene, the inventory closed, room C16; the music of stream 1
// faded only when it plays.
TEST_F(ChapterC, TheCoordinatesLeaveForC16AndFadeAPlayingStream1) {
    for (bool music : {false, true}) {
        SCOPED_TRACE(music);
        room_id = 3020;
        // tab_latch and menu_request start opposite to what the handler leaves, so both changes
        // show.
        tab_latch = 0;
        menu_request = 1;
        carry({16, 17});
        hold(16);
        stop_all_sound();
        // Stream 1 plays only in the second pass, and the fade line is expected in that pass
        // alone.
        if (music) play_music(1, 2, 0, 0.6f, 0.6f, 0);
        events.clear();
        run(71);
        std::vector<std::string> want = {"say 172/0 m2", "sound ui 0 S20", "say 172/1 m0", "say 172/2 m2"};
        if (music) want.push_back("fade music 1 0 1000");
        EXPECT_EQ(events, want);
        // The handler moves to 3161, a C16 room, and empties the hand.
        EXPECT_EQ(room_id, 3161);
        EXPECT_EQ(tab_latch, 1);
        EXPECT_EQ(menu_request, 0);
        EXPECT_EQ(held_object.load(), 0);
        // The inventory is emptied because the next pass carries 16 and 17 again.
        std::memset(inventory_slots, 0, sizeof inventory_slots);
        std::memset(object_slot, 0, sizeof object_slot);
        inventory_count = 0;
    }
}

// The pause of the powder waits fifteen quarter seconds from where the
// shared counter stands, across its wrap, and leaves it counting.
TEST_F(ChapterC, ThePowdersPauseWaitsWithoutResettingTheCounter) {
    for (bool chalk : {false, true}) {
        SCOPED_TRACE(chalk);
        reset_chapter_c_state();
        load_chapter_c_set();
        std::memset(inventory_slots, 0, sizeof inventory_slots);
        std::memset(object_slot, 0, sizeof object_slot);
        inventory_count = 0;
        carry({14, 18});
        hold(18);
        c09_powder_allowed = 1;
        // Without the chalk the handler says two lines with one pause; with the tube in state 1 it
        // goes on into the chalk, five lines with a second pause.
        object_story_state[3] = chalk ? 1 : 0;
        // Starting at 65530 makes the fifteen quarter seconds cross the counter's wrap from 65535
        // to 0.
        constexpr u16 kStart = 65530;
        restart_quarter_seconds();
        quarter_second_count.store(kStart);
        const u64 start_ms = plat::headless::virtual_ms();
        // Static so that the capture-free lambda, which converts to a plain function pointer, can
        // still reach them.
        static std::vector<u64> line_ends;
        static std::vector<std::string> lines;
        line_ends.clear();
        lines.clear();
        set_trace_listener([](const char* line) {
            unsigned mode = 0, key1 = 0, key2 = 0;
            if (std::sscanf(line, "say %u %u %u", &mode, &key1, &key2) == 3 && mode == 0) {
                lines.push_back(std::to_string(key1) + "/" + std::to_string(key2));
                line_ends.push_back(plat::headless::virtual_ms());
            }
        });
        run(72);
        // The fixture's listener comes back so the teardown and later checks work as in the other
        // tests.
        set_trace_listener(listen);
        // The pause lies between a line's end and the next line's start: more
        // than fourteen quarter seconds (the counter's phase decides the
        // rest of the fifteenth).
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[0], "173/0");
        EXPECT_EQ(lines[1], "173/1");
        // 3500 ms is fourteen quarter seconds, the least a wait for fifteen can give when it
        // starts partway through a quarter.
        EXPECT_GT(line_ends[1] - line_ends[0], 3500u);
        if (chalk) {
            ASSERT_EQ(lines.size(), 5u);
            EXPECT_GT(line_ends[3] - line_ends[2], 3500u);
        }
        const u64 quarters = (plat::headless::virtual_ms() - start_ms) / 250;
        // The u16 subtraction counts across the wrap: a counter that reads 14 after starting at
        // 65530 has counted 20.
        const u16 counted = static_cast<u16>(quarter_second_count.load() - kStart);
        // The counter stays within one of the quarters elapsed, so the pause neither restarted nor
        // stopped it.
        EXPECT_GE(counted + 1u, quarters);
        EXPECT_LE(counted, quarters + 1u);
        if (inventory_pending_object) show_pending_object_closeup();
    }
}

}  // namespace

namespace {

// The keepsake's two lines follow each other: the second starts once the
// first has ended, never over it.
TEST_F(ChapterC, TheKeepsakesSecondLineWaitsForTheFirst) {
    carry({7});
    static std::vector<std::pair<std::string, u64>> starts;
    starts.clear();
    set_trace_listener([](const char* line) {
        unsigned mode = 0, key1 = 0, key2 = 0;
        if (std::sscanf(line, "say %u %u %u", &mode, &key1, &key2) == 3 && mode == 0)
            starts.emplace_back(std::to_string(key1) + "/" + std::to_string(key2), plat::headless::virtual_ms());
    });
    // The handler is called directly, without waiting, so the second line is still playing when
    // the checks run.
    call_handler(56);
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[0].first, "157/0");
    EXPECT_EQ(starts[1].first, "157/1");
    // The first line ran its course (frames passed) before the second began;
    // started at once the second would replace it unheard, in the same ms.
    EXPECT_GT(starts[1].second - starts[0].second, 0u);
    // The second line is still speaking; the wait that follows lets it end before the teardown.
    EXPECT_EQ(speech_active, 1);
    wait_player_speech();
}

// C09 runs the chalk sequence on its own: the chalk, the mould, its lines.
TEST_F(ChapterC, TheChalkSequenceOnItsOwn) {
    carry({14, 18});
    // State 1 is the tube with resin, which the chalk sequence starts from.
    object_story_state[3] = 1;
    std::memset(phrase_part_moods, 7, kPhraseParts);
    events.clear();
    make_chalk_sequence();
    // The first line keeps the moods set above (m7), while the close-up line gives its own (m2);
    // with only 14 and 18 carried, the chalk's add line shows 3.
    EXPECT_EQ(events, (std::vector<std::string>{"say 173/2 m7", "say 173/3 m0",
                                                "object 14 icon 13 cursor 41 \"GUSSFORM F\xC3\x9CR KREIDE\"",
                                                "inventory add 15 3", "closeup 15 in", "say 173/4 m2"}));
    EXPECT_EQ(object_story_state[2], 1);
    EXPECT_EQ(object_story_state[3], 0);
    EXPECT_STREQ(object_names[14], "GUSSFORM F\xDCR KREIDE");
    EXPECT_EQ(sentence(18, 14), sentence(31, 31));
}

}  // namespace
