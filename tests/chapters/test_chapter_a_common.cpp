// Chapter A's common block: its story-variable table and block, the new-game
// values and handler slots, the object texts, the refresh by index and the
// handlers of slots 50-83, each over its conditions with the generator's
// numbers forced.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "chapters/a/common_block.h"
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
#include "tests/support/text_sets.h"
#include "tools/forge/demo_chapter_a.h"
#include "tools/forge/demo_stock_phrases.h"
#include "tools/forge/inventory.h"
#include "tools/forge/phrases.h"
#include "tools/forge/sound.h"

namespace {

// --- the story-variable table ---------------------------------------------------------------

struct Row {
    // Name in the story-variable table, byte offset in the shared block, and number of one-byte
    // elements.
    const char* name;
    u16 offset;
    u16 count;
};
// The block as the rooms share it: every variable one byte.
const std::vector<Row> kBlock = {
    {"a05_flags", 0, 20},
    {"a08_intro_said", 20, 1},         {"a08_lever_state", 21, 1},      {"a08_lever_timer", 22, 1},
    {"a08_lever_pulls", 23, 1},        {"a08_compartments", 24, 1},     {"a08_middle_seen", 25, 1},
    {"a08_stick_used", 26, 1},         {"a08_radio_used", 27, 1},       {"a08_upper_lever_used", 28, 1},
    {"a08_item18_taken", 29, 1},       {"a08_hotspot12_done", 30, 1},   {"a08_spring_seen", 31, 1},
    {"a08_spring_remarks", 32, 1},     {"a09_visited", 33, 1},          {"a09_sign_read", 34, 1},
    {"a10_takeoff_done", 35, 1},       {"a10_compartment", 36, 1},      {"a10_box_state", 37, 1},
    {"a10_shard_state", 38, 1},        {"a10_floor_state", 39, 1},      {"a10_exit_seen", 40, 1},
    {"a10_cabin_seen", 41, 1},         {"a10_tail_seen", 42, 1},        {"a10_compartment_forced", 43, 1},
    {"a10_box_object_given", 44, 1},   {"a10_knew_sign", 45, 1},        {"a11_upper_level", 46, 1},
    {"a11_left_by_jungle", 47, 1},     {"a11_spray_used", 48, 1},       {"a11_rock_stage", 49, 1},
    {"a11_fall_count", 50, 1},         {"a11_descent_stage", 51, 1},    {"a11_glasses_seen", 52, 1},
    {"a11_ledge_tried", 53, 1},        {"a11_lemur_stage", 54, 1},      {"a11_lemur_layer", 55, 1},
};

// Checks the chapter's table row by row against kBlock, in order: 37 rows that fill bytes 0-55 of
// a 194-byte block, each one byte wide, starting at element 0.
TEST(ChapterABlock, EveryVariableHasItsOffsetAndTheBlockIs194Bytes) {
    const StoryVariables& t = chapter_a_story_variables;
    EXPECT_EQ(t.block_size, 194);
    // Asserted so the loop below cannot index past kBlock when the table is longer.
    ASSERT_EQ(t.count, kBlock.size());
    for (u32 i = 0; i < t.count; ++i) {
        SCOPED_TRACE(kBlock[i].name);
        EXPECT_STREQ(t.entries[i].name, kBlock[i].name);
        EXPECT_EQ(t.entries[i].offset, kBlock[i].offset);
        EXPECT_EQ(t.entries[i].count, kBlock[i].count);
        EXPECT_EQ(t.entries[i].width, 1);
        EXPECT_EQ(t.entries[i].start, 0u);
    }
    // The addresses are the variables the rooms use.
    EXPECT_EQ(t.entries[0].address, static_cast<void*>(a05_flags));
    // Rows 24, 29 and 36 are a10_compartment_forced, a11_spray_used and a11_lemur_layer in kBlock;
    // row 0 is an array, so its address is taken without &.
    EXPECT_EQ(t.entries[24].address, static_cast<void*>(&a10_compartment_forced));
    EXPECT_EQ(t.entries[29].address, static_cast<void*>(&a11_spray_used));
    EXPECT_EQ(t.entries[36].address, static_cast<void*>(&a11_lemur_layer));
}

TEST(ChapterABlock, NonZeroPatternsSurviveARoundTripAndUnusedBytesStayZero) {
    const StoryVariables& t = chapter_a_story_variables;
    for (u8 seed : {1, 0x5A, 0xFF}) {
        SCOPED_TRACE(int(seed));
        // Each byte a value of its own, so a shifted row shows.
        for (u32 i = 0; i < t.count; ++i)
            for (u32 e = 0; e < t.entries[i].count; ++e)
                static_cast<u8*>(t.entries[i].address)[e] = static_cast<u8>(seed + 7 * (t.entries[i].offset + e));
        // Filling with 0xEE makes pack prove it writes zeros into the unused tail rather than
        // leaving it untouched.
        std::vector<u8> block(t.block_size, 0xEE);
        pack_story_variables(t, block.data(), t.block_size);
        // 56 used bytes: the 20 flag bytes plus 36 single-byte variables.
        for (u32 b = 0; b < 56; ++b) EXPECT_EQ(block[b], static_cast<u8>(seed + 7 * b)) << b;
        for (u32 b = 56; b < 194; ++b) ASSERT_EQ(block[b], 0) << b;
        // Zeroing the variables first shows that the values checked after unpack come from the
        // block.
        reset_chapter_a_state();
        for (u32 i = 0; i < t.count; ++i) EXPECT_EQ(static_cast<u8*>(t.entries[i].address)[0], 0) << t.entries[i].name;
        unpack_story_variables(t, block.data(), t.block_size);
        // Checks the last element of the array, the first single byte after it and the last
        // variable, where an offset off by one would show.
        EXPECT_EQ(a05_flags[19], static_cast<u8>(seed + 7 * 19));
        EXPECT_EQ(a08_intro_said, static_cast<u8>(seed + 7 * 20));
        EXPECT_EQ(a11_lemur_layer, static_cast<u8>(seed + 7 * 55));
        // Packing again into a buffer filled with 0x11 must give the same block, zero tail
        // included, so unpack followed by pack changes nothing.
        std::vector<u8> again(t.block_size, 0x11);
        pack_story_variables(t, again.data(), t.block_size);
        EXPECT_EQ(again, block);
    }
}

TEST(ChapterABlock, TheChapterResetClearsTheVariablesAndTheObjectStates) {
    std::memset(a05_flags, 3, sizeof a05_flags);
    a10_compartment_forced = 1;
    a11_spray_used = 2;
    // The per-object story states are cleared by the same reset as the block's variables.
    std::memset(object_story_state, 9, sizeof object_story_state);
    reset_chapter_a_state();
    for (u8 f : a05_flags) EXPECT_EQ(f, 0);
    EXPECT_EQ(a10_compartment_forced, 0);
    EXPECT_EQ(a11_spray_used, 0);
    for (u8 s : object_story_state) EXPECT_EQ(s, 0);
}

// --- the fixture: the panel, the phrases and the chapter's sounds ---------------------------

std::vector<std::string> events;
// Speech lines of mode 0 become "say key1/key2 m<mood of part 0>", the mood being read as the line
// is traced; speech of other modes is dropped, and other lines are kept whole only when they begin
// with one of the listed heads and do not contain " picture ".
void listen(const char* line) {
    std::string l = line;
    unsigned mode = 0, key1 = 0, key2 = 0;
    if (std::sscanf(line, "say %u %u %u", &mode, &key1, &key2) == 3) {
        if (mode != 0) return;
        events.push_back("say " + std::to_string(key1) + "/" + std::to_string(key2) + " m" +
                         std::to_string(phrase_part_moods[0]));
        return;
    }
    for (const char* head : {"closeup ", "inventory add", "inventory remove", "sound ui 0", "object "})
        if (l.rfind(head, 0) == 0 && l.find(" picture ") == std::string::npos) events.push_back(l);
}

void carry(std::initializer_list<u8> objects) {
    for (u8 o : objects) add_inventory_object(o);
}
// An object in the hand as the inventory click puts it there.
void hold(u8 object) {
    held_object_slot = object_slot[object];
    held_object.store(object);
    take_object_from_slot(held_object_slot);
}
// Runs a slot and lets its last line end.
void run(u16 slot) {
    call_handler(slot);
    wait_player_speech();
}

class ChapterA : public test::EngineTest {
   protected:
    // The archives and the phrase table are written before the display, sound and phrase loaders
    // read them; the inventory is emptied before the chapter's reset and set loader, and the zones
    // are built after both.
    void SetUp() override {
        EngineTest::SetUp();
        forge::Resource000 a;
        forge::add_engine_items(a, false);
        forge::add_inventory_group(a, 1);
        write_data(a);
        std::vector<forge::PhraseLine> lines = forge::placeholder_phrases();
        forge::add_stock_reply_phrases(lines);
        forge::add_chapter_a_object_phrases(lines);
        ASSERT_TRUE(forge::write_file(data("RESOURCE/RESOURCE.003"), forge::build_phrase_table(lines)));
        std::vector<forge::SoundEntry> music, sounds;
        forge::add_chapter_a_sounds(music, sounds);
        ASSERT_TRUE(forge::write_file(data("RESOURCE/RESOURCE.M01"), forge::build_sound_archive(music)));
        ASSERT_TRUE(forge::write_file(data("RESOURCE/RESOURCE.S01"), forge::build_sound_archive(sounds)));
        start_display("565");
        // The timer can still be running from an earlier test, so it is started only when it is
        // not.
        if (!plat::timer_running()) {
            ASSERT_TRUE(plat::start_timer(timer_callback));
        }
        ASSERT_EQ(read_archive_head(), 1);
        build_blend_tables();
        forget_inventory_sets();
        room_id = 1050;
        loaded_chapter = 1;
        load_chapter_background(1);
        load_panel_pictures();
        volume_setting = 100;
        app_active = 1;
        ASSERT_EQ(start_sound(), 1u);
        load_chapter_sound(1);
        ASSERT_TRUE(load_phrase_table());
        std::memset(inventory_slots, 0, sizeof inventory_slots);
        std::memset(object_slot, 0, sizeof object_slot);
        inventory_count = 0;
        inventory_pending_object = 0;
        held_object.store(0);
        held_object_slot = 0;
        reset_chapter_a_state();
        load_chapter_a_set();
        inventory_shown = 1;
        build_inventory_zones();
        events.clear();
        // The listener is installed last, so trace lines from the set-up itself are not recorded.
        set_trace_listener(listen);
    }
    void TearDown() override {
        // The listener goes first, so lines traced while sound and timer stop are not recorded.
        set_trace_listener(nullptr);
        stop_sound();
        plat::stop_timer();
        EngineTest::TearDown();
    }
};

using test::Draw;
using test::force;
// Draw tests on the low bit; roll_below(30) accepts 129 (remainder 29) but not 130, and
// roll_at_least(30) is its complement.
Draw odd() { return [](int r) { return (r & 1) == 1; }; }
Draw even() { return [](int r) { return (r & 1) == 0; }; }
Draw roll_below(int p) { return [=](int r) { return r % 100 < p; }; }
Draw roll_at_least(int p) { return [=](int r) { return r % 100 >= p; }; }

// --- new-game values, slots, texts ----------------------------------------------------------

TEST_F(ChapterA, NewGameValuesAndHandlerSlots) {
    // Object 0 is left at state 0 and label mode 0, while objects 1-19 get state 2 and label mode
    // 1.
    EXPECT_EQ(object_state[0], 0);
    EXPECT_EQ(object_label_mode[0], 0);
    for (u8 i = 1; i <= 19; ++i) {
        SCOPED_TRACE(int(i));
        EXPECT_EQ(object_state[i], 2);
        EXPECT_EQ(object_label_mode[i], 1);
        // Only verb 1 has a handler, slot 49 + i, so object 4 looks through slot 53 and the look
        // slots run from 50 to 68.
        for (u8 verb = 0; verb < kObjectVerbs; ++verb) EXPECT_EQ(object_actions[i][verb], verb == 1 ? 49 + i : 0);
    }
    const std::vector<std::tuple<u8, u8, u16>> pairs = {
        {1, 6, 66},  {5, 8, 72},  {6, 8, 71},   {5, 14, 78},  {6, 14, 79},  {9, 4, 73},   {9, 13, 74},
        {9, 12, 75}, {9, 14, 82}, {17, 14, 82}, {13, 19, 76}, {19, 13, 76}, {17, 18, 77}, {18, 17, 77},
    };
    // Every other pair holds 1, so counting 14 entries that differ from 1 also rules out any
    // special pair missing from the list.
    int specials = 0;
    for (u8 a = 1; a <= 19; ++a)
        for (u8 b = 1; b <= 19; ++b)
            if (object_on_object_actions[a][b] != 1) ++specials;
    EXPECT_EQ(specials, 14);
    for (auto [a, b, slot] : pairs) EXPECT_EQ(object_on_object_actions[a][b], slot) << int(a) << " on " << int(b);
    // The set loader's icons and pointer shapes.
    const u8 icons[19] = {0, 17, 24, 11, 1, 20, 6, 4, 9, 8, 10, 2, 14, 16, 7, 18, 5, 3, 21};
    const u8 cursors[19] = {15, 51, 65, 37, 17, 57, 27, 23, 33, 31, 35, 19, 43, 47, 29, 53, 25, 21, 59};
    for (u8 i = 1; i <= 19; ++i) {
        EXPECT_EQ(object_icon[i], icons[i - 1]) << int(i);
        EXPECT_EQ(object_cursor[i], cursors[i - 1]) << int(i);
    }
    // Slots 2-37 map in order to the stock replies (slot 2 to the first), slots 50-83 must have
    // their own handler, and every other slot up to 300 must be do_nothing.
    for (int slot = 0; slot <= 300; ++slot) {
        SCOPED_TRACE(slot);
        if (slot >= 2 && slot <= 37)
            EXPECT_EQ(handler_table[slot], stock_reply_handlers[slot - 2]);
        else if (slot >= 50 && slot <= 83)
            EXPECT_NE(handler_table[slot], do_nothing);
        else
            EXPECT_EQ(handler_table[slot], do_nothing);
    }
}

TEST_F(ChapterA, ObjectTextsPassTheMemberCheckAndHoldTheStoryNames) {
    const test::ChapterTextRow* row = test::chapter_text_row('A');
    ASSERT_NE(row, nullptr);
    // The check returns its findings as strings, so an empty list means the text operation passed.
    EXPECT_EQ(test::check_chapter_text_operation(chapter_a_object_texts, *row), std::vector<std::string>{});
    chapter_a_object_texts();
    EXPECT_STREQ(object_names[4], "SCHL\xDCSSEL");
    EXPECT_STREQ(object_names[13], "AST");
    EXPECT_STREQ(object_names[20], "BEARBEITETER AST");
    EXPECT_STREQ(object_names[21], "VERL\xC4NGERTE LUPE");
    EXPECT_STREQ(object_names[22], "AST");
    EXPECT_STREQ(object_names[23], "LUPE");
    EXPECT_STREQ(object_on_object_texts[19][20], "BEFESTIGE GUMMI AN FOLGENDEM: @ ");
    // These spare texts must be filled, since the refresh copies sentences from [9][20-22] and
    // [18][20].
    for (int spare : {20, 21, 22}) EXPECT_NE(object_on_object_texts[9][spare][0], 0) << spare;
    EXPECT_NE(object_on_object_texts[18][20][0], 0);
}

// --- the refresh ------------------------------------------------------------------------------

struct Look {
    // The look a refresh must leave on one object; icon and cursor are always checked, the name
    // only when given.
    u8 object;
    u8 icon, cursor;
    const char* name;  // null: not checked
};
// After a refresh, object_on_object_texts[held][target] must be empty when from is -1, or else
// equal to the spare [from_held][from].
struct Sentence {
    u8 held, target;
    int from;  // -1: empty; else the spare [from_held][from]
    u8 from_held;
};
// index and value are written to object_story_state before the refresh, after variables has set
// any other story variable the case needs.
struct RefreshCase {
    const char* name;
    u8 index;
    u8 value;
    std::function<void()> variables;
    Look look;
    std::vector<Sentence> sentences;
};

// Returns a std::string so that the check compares text rather than pointers.
std::string sentence(u8 a, u8 b) { return object_on_object_texts[a][b]; }

TEST_F(ChapterA, EachRefreshIndexSetsItsObjectFromItsState) {
    auto none = [] {};
    // The forced compartment changes the key's sentence only, from empty to spare [9][20]; for the
    // magnifier, a05_flags[8] chooses between empty and spare [18][20] while it is short, and a
    // long magnifier empties it again.
    const std::vector<RefreshCase> cases = {
        {"key start", 1, 0, none, {4, 11, 37, nullptr}, {{9, 4, -1, 9}}},
        {"key prepared, compartment shut", 1, 1, none, {4, 12, 39, nullptr}, {{9, 4, -1, 9}}},
        {"key prepared, compartment forced", 1, 1, [] { a10_compartment_forced = 1; }, {4, 12, 39, nullptr},
         {{9, 4, 20, 9}}},
        {"key worked", 1, 2, [] { a10_compartment_forced = 1; }, {4, 13, 41, nullptr}, {{9, 4, -1, 9}}},
        {"magnifier short", 2, 0, none, {18, 3, 21, "LUPE"}, {{18, 17, -1, 18}, {17, 18, -1, 18}}},
        {"magnifier short, A05 shown", 2, 0, [] { a05_flags[8] = 1; }, {18, 3, 21, "LUPE"},
         {{18, 17, 20, 18}, {17, 18, 20, 18}}},
        {"magnifier long", 2, 1, [] { a05_flags[8] = 1; }, {18, 23, 63, "VERL\xC4NGERTE LUPE"},
         {{18, 17, -1, 18}, {17, 18, -1, 18}}},
        {"branch", 3, 0, none, {13, 14, 43, "AST"}, {}},
        {"branch worked", 3, 1, none, {13, 19, 55, "BEARBEITETER AST"}, {}},
        {"branch worked (any non-zero)", 3, 7, none, {13, 19, 55, "BEARBEITETER AST"}, {}},
        {"glasses", 4, 0, none, {12, 2, 19, nullptr}, {{9, 12, 22, 9}}},
        {"glasses without rubber", 4, 1, none, {12, 15, 45, nullptr}, {{9, 12, 21, 9}}},
        {"bottle", 6, 0, none, {5, 1, 17, nullptr}, {}},
        {"bottle used", 6, 3, none, {5, 22, 61, nullptr}, {}},
    };
    for (const RefreshCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Resetting and reloading the set per case keeps an earlier case's states and texts out of
        // this one.
        reset_chapter_a_state();
        load_chapter_a_set();
        // The tables hold something else first, so each entry is seen set.
        object_icon[c.look.object] = 99;
        object_cursor[c.look.object] = 99;
        store_text(object_names[c.look.object], "ALT");
        for (const Sentence& s : c.sentences) store_text(object_on_object_texts[s.held][s.target], "ALT");
        c.variables();
        object_story_state[c.index] = c.value;
        // The single index is refreshed first and then 255 over its result; both must give the
        // same look, so refreshing everything agrees with refreshing one index.
        for (u8 index : {c.index, u8(255)}) {
            chapter_a_refresh_objects(index);
            EXPECT_EQ(object_icon[c.look.object], c.look.icon);
            EXPECT_EQ(object_cursor[c.look.object], c.look.cursor);
            if (c.look.name) {
                EXPECT_STREQ(object_names[c.look.object], c.look.name);
            }
            for (const Sentence& s : c.sentences)
                EXPECT_EQ(sentence(s.held, s.target), s.from < 0 ? "" : sentence(s.from_held, u8(s.from)))
                    << int(s.held) << " on " << int(s.target);
        }
    }
}

TEST_F(ChapterA, OtherIndexesChangeNothingAndTheMagnifiersValue2KeepsItsLook) {
    // States 1, 3 and 5 are set to non-zero values, so a refresh of the key's or the branch's
    // index would show in the icons.
    object_story_state[1] = 2;
    object_story_state[3] = 1;
    object_story_state[5] = 1;
    std::vector<u8> icons(object_icon, object_icon + kInventoryObjects);
    // None of these indexes may change any icon.
    for (u8 index : {0, 5, 7, 8, 9, 10, 254}) chapter_a_refresh_objects(index);
    EXPECT_EQ(std::vector<u8>(object_icon, object_icon + kInventoryObjects), icons);
    // Value 2 of the magnifier's index leaves icon 3 and cursor 21, the same look as value 0.
    object_story_state[2] = 2;
    chapter_a_refresh_objects(2);
    EXPECT_EQ(object_icon[18], 3);
    EXPECT_EQ(object_cursor[18], 21);
}

TEST_F(ChapterA, AChangedLookIsTracedOnce) {
    // Only the branch's state differs from a new game, so the first refresh of everything traces
    // the branch alone and the second, finding every look already set, traces nothing.
    object_story_state[3] = 1;
    chapter_a_refresh_objects(255);
    chapter_a_refresh_objects(255);
    std::vector<std::string> looks;
    for (const std::string& e : events)
        if (e.rfind("object ", 0) == 0) looks.push_back(e);
    // The set loader's look of the branch becomes the worked branch's; the
    // magnifier's name is copied from its spare, unchanged.
    EXPECT_EQ(looks, (std::vector<std::string>{"object 13 icon 19 cursor 55 \"BEARBEITETER AST\""}));
}

// What a load compares: the object tables a refresh may touch (the texts up
// to their terminators).
struct Tables {
    std::vector<u8> icons, cursors;
    std::vector<std::string> names, sentences;
    // Compares member by member, so two Tables are equal only when every icon, cursor, name and
    // sentence matches.
    bool operator==(const Tables&) const = default;
};
// The names and sentences are copied up to their terminators; sentence [o][b] lands at index o *
// kTextObjects + b.
Tables tables() {
    Tables t;
    t.icons.assign(object_icon, object_icon + kInventoryObjects);
    t.cursors.assign(object_cursor, object_cursor + kInventoryObjects);
    for (int o = 0; o < kTextObjects; ++o) {
        t.names.emplace_back(object_names[o]);
        for (int b = 0; b < kTextObjects; ++b) t.sentences.emplace_back(object_on_object_texts[o][b]);
    }
    return t;
}
// Where two sets of tables differ, for the failure message.
std::string differences(const Tables& a, const Tables& b) {
    std::string out;
    for (size_t i = 0; i < a.icons.size(); ++i)
        if (a.icons[i] != b.icons[i] || a.cursors[i] != b.cursors[i]) out += " look of " + std::to_string(i);
    for (size_t i = 0; i < a.names.size(); ++i)
        if (a.names[i] != b.names[i]) out += " name " + std::to_string(i);
    for (size_t i = 0; i < a.sentences.size(); ++i)
        if (a.sentences[i] != b.sentences[i])
            out += " sentence " + std::to_string(i / kTextObjects) + "/" + std::to_string(i % kTextObjects);
    return out;
}

// Object tables are not saved: a load sets the chapter up afresh and
// refreshes with 255. That must give what the handlers left, at every step
// of the story, and a second refresh must change nothing.
TEST_F(ChapterA, AFreshSetUpAndRefreshGiveWhatTheHandlersLeft) {
    // The steps run one after another on the same state, so each one starts from what the earlier
    // steps left and the final checks see all of them.
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"A05 shows the tool", [] {
             a05_flags[8] = 1;
             chapter_a_refresh_objects(2);
         }},
        {"A10's compartment forced", [] {
             a10_compartment_forced = 1;
             object_story_state[1] = 1;
             chapter_a_refresh_objects(1);
         }},
        {"shard on glasses", [] {
             hold(9);
             run(75);
         }},
        {"shard on branch", [] {
             hold(9);
             run(74);
         }},
        {"shard on key", [] {
             hold(9);
             run(73);
         }},
        {"water on the dog, which a room dries, then the bottle", [] {
             hold(6);
             run(71);
             object_story_state[8] = 0;
             hold(5);
             run(72);
         }},
        {"magnifier on tool", [] {
             hold(18);
             run(77);
         }},
        {"branch and rubber", [] {
             hold(13);
             run(76);
         }},
    };
    // Carries every object the steps hold or act on; object 16 is not carried, because slot 76
    // adds it.
    carry({4, 5, 6, 8, 9, 12, 13, 17, 18});
    // A new game's tables are the set loader's; from a load on they are the
    // refresh's, which the handlers keep in step.
    chapter_a_refresh_objects(255);
    for (const auto& [name, step] : steps) {
        SCOPED_TRACE(name);
        step();
        // Each handler must leave the hand empty, as its case in the handler list also expects.
        ASSERT_EQ(held_object.load(), 0);
        Tables left = tables();
        // A refresh straight after a handler must find nothing to change, or the handler and the
        // refresh disagree about the look.
        chapter_a_refresh_objects(255);
        EXPECT_TRUE(tables() == left) << "a refresh after the handlers changed:" << differences(tables(), left);
        // As a load does it: the set (which empties the texts) and the refresh.
        std::vector<u8> states(object_story_state, object_story_state + kObjectStoryStates);
        load_chapter_a_set();
        ASSERT_EQ(std::vector<u8>(object_story_state, object_story_state + kObjectStoryStates), states);
        chapter_a_refresh_objects(255);
        EXPECT_TRUE(tables() == left) << "a load differs from what the handlers left:" << differences(tables(), left);
    }
    // The steps leave the key worked (2), the magnifier long, the branch worked, the glasses cut
    // and the bottle used (1 each).
    EXPECT_EQ(object_story_state[1], 2);
    EXPECT_EQ(object_story_state[2], 1);
    EXPECT_EQ(object_story_state[3], 1);
    EXPECT_EQ(object_story_state[4], 1);
    EXPECT_EQ(object_story_state[6], 1);
    // Object 16, added by the last step, holds the last filled inventory slot.
    EXPECT_EQ(object_slot[16], inventory_count);
}

// --- the handlers -------------------------------------------------------------------------------

struct HandlerCase {
    // One run of one slot: setup prepares carried objects, states and the hand; draws are forced
    // just before the run; events is the whole trace the run must produce.
    const char* name;
    u16 slot;
    std::function<void()> setup;  // carried objects, states, the hand
    std::vector<Draw> draws;
    std::vector<std::string> events;
    std::function<void()> after;  // further checks (null: none)
};

// Built once on the first call and kept for later calls.
const std::vector<HandlerCase>& handler_cases() {
    auto none = [] {};
    // Makes a setup that writes one story state, e.g. state(5, 1) sets the index 5 to 1.
    auto state = [](u8 index, u8 value) { return [=] { object_story_state[index] = value; }; };
    static const std::vector<HandlerCase> cases = {
        {"look 1", 50, none, {odd()}, {"closeup 1 in", "say 50/1 m0"}, nullptr},
        {"look 2: two lines, the second in mood 3", 51, none, {}, {"closeup 2 in", "say 51/0 m0", "say 51/1 m3"},
         nullptr},
        {"look 3 first: the key comes out",
         52,
         none,
         {},
         {"closeup 3 in", "say 52/0 m0", "closeup 3 out", "inventory add 4 17", "closeup 4 in", "say 52/1 m0"},
         [] {
             // The first look at object 3 sets state 5 and adds the key, object 4, which the test
             // loop does not carry for slot 52.
             EXPECT_EQ(object_story_state[5], 1);
             EXPECT_NE(object_slot[4], 0);
         }},
        {"look 3 again", 52, state(5, 1), {}, {"closeup 3 in", "say 52/2 m0", "say 52/3 m0"},
         [] { EXPECT_EQ(object_slot[4], 0); }},
        {"look 4 start", 53, none, {}, {"closeup 4 in", "say 53/0 m0"}, nullptr},
        {"look 4 start, read", 53, state(0, 1), {odd()}, {"closeup 4 in", "say 53/2 m0"}, nullptr},
        {"look 4 prepared", 53, state(1, 1), {}, {"closeup 4 in", "say 53/3 m0"}, nullptr},
        {"look 4 prepared, read", 53, [] { object_story_state[1] = 1, object_story_state[0] = 1; }, {},
         {"closeup 4 in", "say 53/4 m0"}, nullptr},
        {"look 4 worked", 53, state(1, 2), {}, {"closeup 4 in", "say 53/5 m0"}, nullptr},
        {"look 5", 54, none, {odd()}, {"closeup 5 in", "say 54/2 m0"}, nullptr},
        {"look 5 used", 54, state(6, 1), {even()}, {"closeup 5 in", "say 54/1 m0"}, nullptr},
        {"look 6", 55, none, {}, {"closeup 6 in", "say 55/0 m0"}, nullptr},
        {"look 6 used", 55, state(7, 1), {odd()}, {"closeup 6 in", "say 55/1 m0"}, nullptr},
        {"look 7", 56, none, {}, {"closeup 7 in", "say 56/0 m0"}, nullptr},
        {"look 8 watered", 57, state(8, 1), {roll_at_least(30)}, {"closeup 8 in", "say 57/3 m0"}, nullptr},
        {"look 8 watered, 30 %", 57, state(8, 1), {roll_below(30)}, {"closeup 8 in", "say 57/0 m0"}, nullptr},
        {"look 8 bottled", 57, state(8, 2), {roll_at_least(30)}, {"closeup 8 in", "say 57/4 m0"}, nullptr},
        {"look 8 first", 57, none, {}, {"closeup 8 in", "say 57/1 m0"}, [] { EXPECT_EQ(object_story_state[9], 1); }},
        {"look 8, monkey, 80 %", 57, [] { object_story_state[9] = 1, add_inventory_object(14); }, {roll_below(80)},
         {"closeup 8 in", "say 57/0 m0"}, nullptr},
        {"look 8, monkey, then 50 %", 57, [] { object_story_state[9] = 1, add_inventory_object(14); },
         {roll_at_least(80), roll_below(50)}, {"closeup 8 in", "say 57/2 m0"}, nullptr},
        {"look 8, monkey, else", 57, [] { object_story_state[9] = 1, add_inventory_object(14); },
         {roll_at_least(80), roll_at_least(50)}, {"closeup 8 in", "say 57/5 m0"}, nullptr},
        {"look 8, 40 %, dry", 57, state(9, 1), {roll_below(40)}, {"closeup 8 in", "say 57/1 m0"}, nullptr},
        {"look 8, 40 %, watered before", 57, [] { object_story_state[9] = 1, object_story_state[7] = 1; },
         {roll_below(40)}, {"closeup 8 in", "say 57/2 m0"}, nullptr},
        {"look 8, then 50 %", 57, state(9, 1), {roll_at_least(40), roll_below(50)}, {"closeup 8 in", "say 57/0 m0"},
         nullptr},
        {"look 8, else", 57, state(9, 1), {roll_at_least(40), roll_at_least(50)}, {"closeup 8 in", "say 57/5 m0"},
         nullptr},
        {"look 9", 58, none, {even()}, {"closeup 9 in", "say 58/0 m0"}, nullptr},
        {"look 10", 59, none, {}, {"closeup 10 in", "say 59/0 m0"}, nullptr},
        {"look 10 sprayed", 59, [] { a11_spray_used = 1; }, {odd()}, {"closeup 10 in", "say 59/1 m0"}, nullptr},
        {"look 11", 60, none, {}, {"closeup 11 in", "say 60/0 m0"}, nullptr},
        {"look 12", 61, none, {odd()}, {"closeup 12 in", "say 61/1 m0"}, nullptr},
        {"look 12 cut", 61, state(4, 1), {odd()}, {"closeup 12 in", "say 61/3 m0"}, nullptr},
        {"look 13", 62, none, {odd()}, {"closeup 13 in", "say 62/1 m0"}, nullptr},
        {"look 13 worked", 62, state(3, 1), {}, {"closeup 13 in", "say 62/2 m0"}, nullptr},
        {"look 14", 63, none, {odd()}, {"closeup 14 in", "say 63/1 m0"}, nullptr},
        {"look 15", 64, none, {}, {"closeup 15 in", "say 64/0 m0"}, nullptr},
        {"look 16", 65, none, {}, {"closeup 16 in", "say 65/0 m0"}, nullptr},
        {"look 16, bag carried", 65, [] { add_inventory_object(3); }, {}, {"closeup 16 in", "say 65/1 m0"}, nullptr},
        {"look 17", 66, none, {odd()}, {"closeup 17 in", "say 66/1 m0"}, nullptr},
        {"look 18", 67, none, {}, {"closeup 18 in", "say 67/0 m0"}, nullptr},
        {"look 18 long", 67, state(2, 1), {odd()}, {"closeup 18 in", "say 67/2 m0"}, nullptr},
        {"look 19", 68, none, {}, {"closeup 19 in", "say 68/0 m0"}, nullptr},
        {"69 keeps the moods", 69, [] { std::memset(phrase_part_moods, 4, kPhraseParts); }, {odd()}, {"say 69/1 m4"},
         nullptr},
        {"70 keeps the moods", 70, [] { std::memset(phrase_part_moods, 4, kPhraseParts); }, {even()},
         {"say 70/0 m4"}, nullptr},
        {"6 on 8, monkey", 71, [] { add_inventory_object(14), hold(6); }, {}, {"say 71/6 m0"}, nullptr},
        {"6 on 8, bottled", 71, [] { object_story_state[8] = 2, hold(6); }, {}, {"say 71/5 m0"}, nullptr},
        {"6 on 8, watered", 71, [] { object_story_state[8] = 1, hold(6); }, {}, {"say 71/4 m0"}, nullptr},
        {"6 on 8 first",
         71,
         [] { hold(6); },
         {},
         {"say 57/1 m0", "say 71/0 m0", "sound ui 0 S120", "closeup 8 in", "say 71/1 m0"},
         [] {
             // The first watering sets states 7, 8 and 9 to 1 and empties the hand.
             EXPECT_EQ(object_story_state[7], 1);
             EXPECT_EQ(object_story_state[8], 1);
             EXPECT_EQ(object_story_state[9], 1);
             EXPECT_EQ(held_object.load(), 0);
         }},
        {"6 on 8 after the first line",
         71,
         [] { object_story_state[9] = 1, hold(6); },
         {},
         {"say 71/0 m0", "sound ui 0 S120", "closeup 8 in", "say 71/1 m0"},
         nullptr},
        {"6 on 8 again: the count stops at 2",
         71,
         [] { object_story_state[7] = 2, object_story_state[9] = 1, hold(6); },
         {},
         {"say 71/2 m0", "sound ui 0 S120", "closeup 8 in", "say 71/3 m0"},
         [] {
             // A third watering leaves state 7 at 2 and state 8 at 1.
             EXPECT_EQ(object_story_state[7], 2);
             EXPECT_EQ(object_story_state[8], 1);
         }},
        {"5 on 8, monkey", 72, [] { add_inventory_object(14), hold(5); }, {}, {"say 71/6 m0"}, nullptr},
        {"5 on 8, watered", 72, [] { object_story_state[8] = 1, hold(5); }, {}, {"say 71/4 m0"}, nullptr},
        {"5 on 8, dry", 72, [] { hold(5); }, {}, {"say 72/0 m0"}, nullptr},
        {"5 on 8 after water",
         72,
         [] { object_story_state[7] = 1, hold(5); },
         {},
         {"say 72/1 m0", "sound ui 0 S121", "object 5 icon 22 cursor 61 \"WHISKYFLASCHE\"", "closeup 8 in",
          "say 72/2 m0"},
         [] {
             // Emptying the bottle on object 8 moves state 8 to 2 and marks the bottle used in
             // state 6.
             EXPECT_EQ(object_story_state[8], 2);
             EXPECT_EQ(object_story_state[6], 1);
         }},
        {"9 on 4 prepared, compartment forced",
         73,
         [] { object_story_state[1] = 1, a10_compartment_forced = 1, hold(9); },
         {},
         {"say 73/0 m0", "sound ui 0 S126", "object 4 icon 13 cursor 41 \"SCHL\xC3\x9CSSEL\"", "closeup 4 in",
          "say 73/1 m0"},
         [] { EXPECT_EQ(object_story_state[1], 2); }},
        {"9 on 4 worked", 73, [] { object_story_state[1] = 2, hold(9); }, {}, {"say 73/2 m0"}, nullptr},
        {"9 on 4 otherwise: slot 80", 73, [] { object_story_state[1] = 1, hold(9); }, {}, {"say 80/0 m0"}, nullptr},
        {"9 on 13",
         74,
         [] { hold(9); },
         {},
         {"say 74/0 m2", "sound ui 0 S127", "object 13 icon 19 cursor 55 \"BEARBEITETER AST\"", "closeup 13 in",
          "say 74/2 m0"},
         [] { EXPECT_EQ(object_story_state[3], 1); }},
        {"9 on 13, glasses cut", 74, [] { object_story_state[4] = 1, hold(9); }, {},
         {"say 74/1 m2", "sound ui 0 S127", "object 13 icon 19 cursor 55 \"BEARBEITETER AST\"", "closeup 13 in",
          "say 74/2 m0"},
         nullptr},
        {"9 on 13 again", 74, [] { object_story_state[3] = 1, hold(9); }, {}, {"say 74/3 m0"}, nullptr},
        {"9 on 12, branch untouched",
         75,
         [] { hold(9); },
         {},
         {"say 74/0 m2", "sound ui 0 S125", "object 12 icon 15 cursor 45 \"PILOTENBRILLE\"", "inventory add 19 17",
          "closeup 19 in", "say 75/1 m0"},
         [] { EXPECT_EQ(object_story_state[4], 1); }},
        {"9 on 12, branch worked", 75, [] { object_story_state[3] = 1, hold(9); }, {},
         {"say 75/0 m0", "sound ui 0 S125", "object 12 icon 15 cursor 45 \"PILOTENBRILLE\"", "inventory add 19 17",
          "closeup 19 in", "say 75/1 m0"},
         nullptr},
        {"9 on 12 again", 75, [] { object_story_state[4] = 1, hold(9); }, {}, {"say 75/2 m0"}, nullptr},
        {"13 and 19, branch untouched", 76, [] { add_inventory_object(19), hold(13); }, {}, {"say 76/0 m0"}, nullptr},
        {"13 and 19",
         76,
         [] { object_story_state[3] = 1, add_inventory_object(19), hold(13); },
         {},
         {"say 76/1 m0", "sound ui 0 S122", "inventory remove 13", "inventory remove 19", "inventory add 16 15",
          "closeup 16 in", "say 76/2 m0"},
         [] {
             // Both parts are removed and neither keeps a slot.
             EXPECT_EQ(object_slot[13], 0);
             EXPECT_EQ(object_slot[19], 0);
         }},
        {"17 and 18 before A05: slot 83", 77, [] { hold(18); }, {odd()}, {"say 83/1 m0"}, nullptr},
        {"17 and 18",
         77,
         [] { a05_flags[8] = 1, hold(18); },
         {},
         {"say 77/0 m0", "sound ui 0 S123", "inventory remove 17",
          "object 18 icon 23 cursor 63 \"VERL\xC3\x84NGERTE LUPE\"", "closeup 18 in", "say 75/1 m0"},
         [] { EXPECT_EQ(object_story_state[2], 1); }},
        {"78", 78, none, {}, {"say 78/0 m0"}, nullptr},
        {"79", 79, none, {}, {"say 79/0 m0"}, nullptr},
        {"80", 80, none, {}, {"say 80/0 m0"}, nullptr},
        {"81", 81, none, {}, {"say 81/0 m0"}, nullptr},
        {"82", 82, none, {}, {"say 82/0 m0"}, nullptr},
        {"83", 83, none, {even()}, {"say 83/0 m0"}, nullptr},
    };
    return cases;
}

// The cases carry objects 1-18 but for those a case adds itself. A mood set
// before the first line lasts for that line: the closing line after the
// reveal's clips is said in the moods the speech upkeep left (0).
TEST_F(ChapterA, EveryHandlerOverItsConditions) {
    for (const HandlerCase& c : handler_cases()) {
        SCOPED_TRACE(c.name);
        // A fresh chapter for each case.
        std::memset(inventory_slots, 0, sizeof inventory_slots);
        std::memset(object_slot, 0, sizeof object_slot);
        inventory_count = 0;
        inventory_pending_object = 0;
        held_object.store(0);
        held_object_slot = 0;
        reset_chapter_a_state();
        load_chapter_a_set();
        // Every phrase part starts in mood 7, so a line said in moods the run never set would show
        // up as "m7" in the events.
        std::memset(phrase_part_moods, 7, kPhraseParts);
        // What the slot works on is carried; the bag only where it says so.
        u8 look = c.slot >= 50 && c.slot <= 68 ? static_cast<u8>(c.slot - 49) : 0;
        // Objects 3 and 14 are not in this list, so they are carried only when the case looks at
        // them or its setup adds them.
        for (u8 o : {1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 17, 18})
            if (o != look) add_inventory_object(o);
        // The looked-at object, 3 and 14 included, is added after all the others.
        if (look && look != 3 && look != 14) add_inventory_object(look);
        if (look == 3) add_inventory_object(3);
        if (look == 14) add_inventory_object(14);
        // Slot 52's first look must be able to add the key, and slot 76 adds object 16, so each
        // starts without it.
        if (c.slot == 52) remove_inventory_object(4);
        if (c.slot == 76) remove_inventory_object(16);
        // Runs after the carrying, so a hold in the setup finds the object's slot.
        c.setup();
        // Cleared after the setup, so inventory lines the setup traces do not count.
        events.clear();
        // Cases with no draws leave the generator as the earlier cases left it.
        if (!c.draws.empty()) force(c.draws);
        run(c.slot);
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(speech_active, 0);
        if (c.after) c.after();
        // A closeup still pending after the run is shown here, so it does not appear in the next
        // case's events.
        if (inventory_pending_object) show_pending_object_closeup();
    }
}

TEST_F(ChapterA, TheRevealWaitsItsQuarterSecondsWithoutResettingTheCounter) {
    carry({8, 6});
    hold(6);
    // States 9 and 7 at 1 make slot 71 go straight to the water lines without the first-look line.
    object_story_state[9] = 1;
    object_story_state[7] = 1;
    // Two below the counter's wrap: a wait that adds to the start value would
    // end at once, one that resets the counter loses its count.
    constexpr u16 kStart = 65534;
    // The counter is restarted first and then set to the start value, so the reveal's wait begins
    // two counts below the wrap.
    restart_quarter_seconds();
    quarter_second_count.store(kStart);
    const u64 start_ms = plat::headless::virtual_ms();
    // Static because a lambda without captures is what the trace listener takes, and it still has
    // to reach these two times.
    static u64 sample_ms, closeup_ms;
    sample_ms = closeup_ms = 0;
    set_trace_listener([](const char* line) {
        std::string l = line;
        if (l.rfind("sound ui 0 S120", 0) == 0) sample_ms = plat::headless::virtual_ms();
        // Only the first closeup of object 8 is timed.
        if (l.rfind("closeup 8 in", 0) == 0 && !closeup_ms) closeup_ms = plat::headless::virtual_ms();
    });
    run(71);
    ASSERT_NE(sample_ms, 0u);
    ASSERT_NE(closeup_ms, 0u);
    // q = 4: more than four quarter seconds after the sample, at most five.
    EXPECT_GT(closeup_ms - sample_ms, 1000u);
    // At most five quarter seconds after the sample, with 20 ms of slack for the tick.
    EXPECT_LE(closeup_ms - sample_ms, 1250u + 20u);
    // The counter went on counting across its wrap.
    const u64 quarters = (plat::headless::virtual_ms() - start_ms) / 250;
    // The u16 difference goes on across the wrap: a counter at 3 gives 3 - 65534 = 5 modulo 65536.
    const u16 counted = static_cast<u16>(quarter_second_count.load() - kStart);
    // The counter and the clock may differ by at most one quarter second either way.
    EXPECT_GE(counted + 1u, quarters);
    EXPECT_LE(counted, quarters + 1u);
}

}  // namespace
