// The member table of the text operations and its check: the table's rows
// hold together, clear_room_texts passes its rooms' rows, and invented
// operations that match a row pass while each broken rule is reported by
// name.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <set>
#include <string>

#include "tests/support/text_sets.h"

namespace {

using test::check_chapter_text_operation;
using test::check_room_text_operation;
using Rules = std::vector<std::string>;

// Walks every row of kRoomTextRows: each room code may appear once, rows whose operation is
// clear_room_texts are only counted and must carry no names and a highest hotspot of -1, and every
// other operation must be unique and named after its room code in lower case, so room "G08"
// expects "room_g08_texts".
TEST(TextSets, TheTableHasEveryOperationOnceWithRowsThatHoldTogether) {
    std::set<std::string> rooms, operations;
    int clears = 0;
    for (const test::RoomTextRow& row : test::kRoomTextRows) {
        SCOPED_TRACE(row.room);
        EXPECT_TRUE(rooms.insert(row.room).second);
        std::string op = row.operation;
        // Clear rows skip the name checks through the continue, so their empty names never reach
        // number_list below.
        if (op == "clear_room_texts") {
            ++clears;
            EXPECT_STREQ(row.names, "");
            EXPECT_EQ(row.highest_hotspot, -1);
            continue;
        }
        EXPECT_TRUE(operations.insert(op).second);
        std::string expected = "room_";
        for (const char* c = row.room; *c; ++c) expected += static_cast<char>(std::tolower(*c));
        EXPECT_EQ(op, expected + "_texts");
        // ASSERT_FALSE leaves the test at an empty list, so named.back() is never read on an empty
        // vector; the numbers come out sorted when the names are written in rising order, which
        // makes back() the highest named hotspot.
        std::vector<int> named = test::number_list(row.names);
        ASSERT_FALSE(named.empty());
        EXPECT_LE(named.back(), row.highest_hotspot);
        EXPECT_LE(row.highest_hotspot, 40);
    }
    // 52 distinct room operations and 8 rows that share clear_room_texts.
    EXPECT_EQ(operations.size(), 52u);
    EXPECT_EQ(clears, 8);
    // A room without texts has no row at all, so the lookup gives nullptr rather than an empty
    // row.
    for (const char* room : test::kRoomsWithoutTexts) EXPECT_EQ(test::room_text_row(room), nullptr) << room;
    EXPECT_EQ(test::kChapterTextRows.size(), 6u);
    for (char chapter : std::string("ACGBDE")) EXPECT_NE(test::chapter_text_row(chapter), nullptr) << chapter;
    // The special cases: hotspot 0 named in two rooms; one object with its
    // own sentence on open ground.
    EXPECT_EQ(test::number_list(test::room_text_row("A05")->names).front(), 0);
    EXPECT_EQ(test::number_list(test::room_text_row("C20")->names).front(), 0);
    EXPECT_EQ(test::room_text_row("G01")->own_open_ground, 1);
    // number_list expands a range such as "3-5" into each number in it, as this expectation shows.
    EXPECT_EQ(test::number_list("1, 3-5, 9"), (std::vector<int>{1, 3, 4, 5, 9}));
}

// An empty Rules vector from the check means that no rule was broken for that room's row.
TEST(TextSets, ClearRoomTextsPassesTheRowsOfItsRooms) {
    for (const test::RoomTextRow& row : test::kRoomTextRows)
        if (std::string(row.operation) == "clear_room_texts") {
            EXPECT_EQ(check_room_text_operation(clear_room_texts, row), Rules{}) << row.room;
        }
}

// An invented set matching row G08: names 1 and 3, two verb sentences, one
// combination, highest hotspot 3.
const HotspotName kNames[] = {{1, "KISTE"}, {3, "BAUM"}};
const VerbText kVerbs[] = {{1, 1, "SCHAU # AN"}, {3, 2, "F\xC4LL DEN #"}};
const ComboText kCombos[] = {{5, 3, "HAU # IN DEN @"}};
// Names, walk sentence, verb sentences and combinations are given with their counts, 2, 2 and 1,
// matching row G08.
void apply_g08_like() { apply_room_text_set({kNames, 2, "GEH IN RICHTUNG", kVerbs, 2, kCombos, 1}); }

// The matching set passes; each case then starts from it, or rebuilds it, and breaks one rule, and
// the check must report that rule's name and no other.
TEST(TextSets, TheRoomCheckPassesAMatchingOperationAndNamesEachBrokenRule) {
    const test::RoomTextRow& row = *test::room_text_row("G08");
    EXPECT_EQ(check_room_text_operation(apply_g08_like, row), Rules{});
    struct Case {
        RoomTextOperation operation;
        const char* rule;
    } cases[] = {
        {[] { apply_g08_like(); store_text(hotspot_names[2], "STEIN"); }, "names"},
        {[] { apply_g08_like(); store_text(hotspot_verb_texts[1][3], "RUF #"); }, "verb sentences"},
        {[] {
             // The whole set is built anew here because only the walk sentence differs;
             // apply_g08_like would fix "GEH IN RICHTUNG".
             const HotspotName names[] = {{1, "KISTE"}, {3, "BAUM"}};
             apply_room_text_set({names, 2, "GEH HIN", kVerbs, 2, kCombos, 1});
         },
         "walk sentence"},
        {[] { apply_g08_like(); store_text(object_on_hotspot_texts[6][1], "WIRF #"); }, "combination sentences"},
        {[] {
             // Moving the sentence of hotspot 3 to hotspot 4 keeps the number of verb sentences
             // and names; only the row's highest hotspot of 3 is passed, so just that rule is
             // reported.
             apply_g08_like();
             store_text(hotspot_verb_texts[4][2], hotspot_verb_texts[3][2]);
             // Emptying the old slot is what keeps "verb sentences" from being reported too.
             hotspot_verb_texts[3][2][0] = 0;
         },
         "highest hotspot"},
        {[] { apply_g08_like(); store_text(object_on_hotspot_texts[5][0], "LEG # HIN"); }, "open ground"},
        {[] { apply_g08_like(); store_text(object_on_hotspot_texts[80][40], test::kTextMarker); }, "marker left"},
        {[] { apply_g08_like(); store_text(object_names[5], "AXT"); }, "chapter tables"},
        {[] { apply_g08_like(); store_text(hotspot_verb_texts[1][1], "schau # an"); }, "characters"},
        {[] { apply_g08_like(); store_text(hotspot_verb_texts[1][1], "SCHAU AUF DIE STRA\xDF" "E"); }, "characters"},
        {[] { apply_g08_like(); std::memset(hotspot_verb_texts[1][1], 'A', kTextSlot); }, "length"},
    };
    // Rules{c.rule} holds exactly one name, so a case that broke a second rule by accident would
    // fail here.
    for (const Case& c : cases) EXPECT_EQ(check_room_text_operation(c.operation, row), Rules{c.rule}) << c.rule;
}

// An invented set matching chapter G's row: names 1-18, two verb sentences,
// two object-on-object sentences.
void apply_g_like() {
    // Objects 1 to 18 all get the name "DING", each at index o - 1, to cover the row's "1-18".
    static HotspotName names[18];
    for (u8 o = 1; o <= 18; ++o) names[o - 1] = {o, "DING"};
    const VerbText verbs[] = {{4, 1, "SIEH # AN"}, {4, 2, "HEB # AUF"}};
    const ComboText combos[] = {{4, 5, "LEG # AUF @"}, {5, 4, "LEG @ AUF #"}};
    apply_chapter_text_set({names, 18, verbs, 2, combos, 2});
}

// The "names" rule is broken two ways: an extra name at 19 outside 1-18, and an empty name at 7
// inside the range.
TEST(TextSets, TheChapterCheckPassesAMatchingOperationAndNamesEachBrokenRule) {
    const test::ChapterTextRow& row = *test::chapter_text_row('G');
    EXPECT_EQ(check_chapter_text_operation(apply_g_like, row), Rules{});
    struct Case {
        RoomTextOperation operation;
        const char* rule;
    } cases[] = {
        {[] { apply_g_like(); store_text(object_names[19], "RAD"); }, "names"},
        {[] { apply_g_like(); object_names[7][0] = 0; }, "names"},
        {[] { apply_g_like(); store_text(object_verb_texts[6][1], "SIEH #"); }, "verb sentences"},
        {[] { apply_g_like(); store_text(object_on_object_texts[6][7], "# AN @"); }, "object-on-object sentences"},
        {[] { apply_g_like(); store_text(object_on_object_texts[80][80], test::kTextMarker); }, "marker left"},
        {[] { apply_g_like(); store_text(hotspot_names[2], "TOR"); }, "room tables"},
        {[] { apply_g_like(); store_text(object_names[3], "Ding"); }, "characters"},
    };
    for (const Case& c : cases) EXPECT_EQ(check_chapter_text_operation(c.operation, row), Rules{c.rule}) << c.rule;
}

}  // namespace
