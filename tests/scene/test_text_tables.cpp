// The text tables: what a room's and a chapter's text operation leave in the
// tables, clear_room_texts, and the slot's bounds.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "scene/text_tables.h"

namespace {

// Every slot starts with this marker, so a slot an operation emptied reads as empty while one it
// did not touch still reads "ALT".
const char kMarker[] = "ALT";

// Every slot of the six tables holds the marker.
void fill_all() {
    // Each table is stepped through in strides of kTextSlot bytes from its first byte, so every
    // slot of a two- or three-dimensional table is one stride.
    auto fill = [](char* slots, size_t bytes) {
        for (size_t i = 0; i < bytes; i += kTextSlot) store_text(slots + i, kMarker);
    };
    fill(&hotspot_names[0][0], sizeof hotspot_names);
    fill(&hotspot_verb_texts[0][0][0], sizeof hotspot_verb_texts);
    fill(&object_on_hotspot_texts[0][0][0], sizeof object_on_hotspot_texts);
    fill(&object_names[0][0], sizeof object_names);
    fill(&object_verb_texts[0][0][0], sizeof object_verb_texts);
    fill(&object_on_object_texts[0][0][0], sizeof object_on_object_texts);
}

// How many slots of a table are not empty.
int used(const char* slots, size_t bytes) {
    int n = 0;
    // A slot counts as used when its first byte is not the terminator.
    for (size_t i = 0; i < bytes; i += kTextSlot) n += slots[i] != 0;
    return n;
}

const HotspotName kNames[] = {{2, "BRUNNEN"}, {38, "TURM"}};
const VerbText kVerbs[] = {{2, 1, "SIEH IN DEN #"}, {38, 4, "KLETTER AUF DEN #"}};
const ComboText kCombos[] = {{5, 2, "WIRF # IN DEN @"}, {6, 0, "LEG # HIN"}};

TEST(TextTables, ARoomOperationReplacesTheRoomsSentencesAndSpreadsItsWalkSentence) {
    fill_all();
    apply_room_text_set({kNames, 2, "GEH DORTHIN", kVerbs, 2, kCombos, 2});
    EXPECT_STREQ(hotspot_names[2], "BRUNNEN");
    EXPECT_STREQ(hotspot_names[38], "TURM");
    EXPECT_STREQ(hotspot_names[3], kMarker);  // the room loop empties the others
    EXPECT_STREQ(hotspot_verb_texts[0][0], "GEH DORTHIN");
    EXPECT_STREQ(hotspot_verb_texts[2][1], "SIEH IN DEN #");
    // Three slots are used: the walk sentence at [0][0] and the two verb sentences; every other
    // marker in the table is gone.
    EXPECT_EQ(used(&hotspot_verb_texts[0][0][0], sizeof hotspot_verb_texts), 3);
    // The walk sentence fills hotspot 0 of each object, except object 6, whose own combination {6,
    // 0} takes that slot.
    for (int o = 0; o < kTextObjects; ++o) EXPECT_STREQ(object_on_hotspot_texts[o][0], o == 6 ? "LEG # HIN" : "GEH DORTHIN") << o;
    EXPECT_STREQ(object_on_hotspot_texts[5][2], "WIRF # IN DEN @");
    // The count is the hotspot-0 entry of each object plus the combination at [5][2]; all other
    // markers were emptied.
    EXPECT_EQ(used(&object_on_hotspot_texts[0][0][0], sizeof object_on_hotspot_texts), 82);
    // The chapter's tables are not the room's.
    EXPECT_STREQ(object_names[5], kMarker);
    EXPECT_STREQ(object_verb_texts[5][1], kMarker);
    EXPECT_STREQ(object_on_object_texts[5][6], kMarker);
}

// With an empty walk sentence no hotspot-0 entry is written, and with no combinations the
// object-on-hotspot table is left fully empty; the verb table holds just the two verb sentences.
TEST(TextTables, AnEmptyWalkSentenceAndClearRoomTextsLeaveTheHotspotZeroEntriesEmpty) {
    fill_all();
    apply_room_text_set({kNames, 2, "", kVerbs, 2, nullptr, 0});
    EXPECT_EQ(used(&object_on_hotspot_texts[0][0][0], sizeof object_on_hotspot_texts), 0);
    EXPECT_EQ(used(&hotspot_verb_texts[0][0][0], sizeof hotspot_verb_texts), 2);

    fill_all();
    // clear_room_texts empties both room sentence tables but keeps the hotspot names and every
    // object table.
    clear_room_texts();
    EXPECT_EQ(used(&hotspot_verb_texts[0][0][0], sizeof hotspot_verb_texts), 0);
    EXPECT_EQ(used(&object_on_hotspot_texts[0][0][0], sizeof object_on_hotspot_texts), 0);
    EXPECT_STREQ(hotspot_names[2], kMarker);
    EXPECT_STREQ(object_names[1], kMarker);
    EXPECT_STREQ(object_on_object_texts[1][2], kMarker);
}

// Object names not given keep their old text, while the object verb and object-on-object tables
// are replaced whole, one sentence each.
TEST(TextTables, AChapterOperationKeepsTheNamesItDoesNotSet) {
    fill_all();
    const HotspotName names[] = {{1, "MESSER"}, {80, "BROT"}};
    const VerbText verbs[] = {{1, 2, "STECK # EIN"}};
    const ComboText combos[] = {{1, 80, "SCHNEID @ MIT #"}};
    apply_chapter_text_set({names, 2, verbs, 1, combos, 1});
    EXPECT_STREQ(object_names[1], "MESSER");
    EXPECT_STREQ(object_names[80], "BROT");
    EXPECT_STREQ(object_names[2], kMarker);
    EXPECT_EQ(used(&object_verb_texts[0][0][0], sizeof object_verb_texts), 1);
    EXPECT_STREQ(object_verb_texts[1][2], "STECK # EIN");
    EXPECT_EQ(used(&object_on_object_texts[0][0][0], sizeof object_on_object_texts), 1);
    EXPECT_STREQ(object_on_object_texts[1][80], "SCHNEID @ MIT #");
    EXPECT_STREQ(hotspot_verb_texts[1][1], kMarker);
    EXPECT_STREQ(object_on_hotspot_texts[1][1], kMarker);
}

// The slot is one byte longer than kTextSlot and filled with 'X', so a write past the terminator
// would show at byte 101.
TEST(TextTables, ASlotHoldsAHundredCharactersAndEntriesOutOfRangeAreSkipped) {
    char slot[kTextSlot + 1];
    std::memset(slot, 'X', sizeof slot);
    std::string hundred(100, 'H');
    store_text(slot, hundred.c_str());
    EXPECT_EQ(std::string(slot), hundred);
    EXPECT_EQ(slot[100], 0);
    EXPECT_EQ(slot[101], 'X');
    // A longer text is cut to the same 100 characters.
    store_text(slot, (hundred + "MEHR").c_str());
    EXPECT_EQ(std::string(slot), hundred);
    // A null text leaves an empty slot.
    store_text(slot, nullptr);
    EXPECT_EQ(slot[0], 0);

    // Every entry here is out of range: hotspot 41 or 255, verb 5, object 81; with an empty walk
    // sentence both operations write nothing, so each sentence table ends empty.
    fill_all();
    const HotspotName names[] = {{41, "ZU WEIT"}, {255, "ZU WEIT"}};
    const VerbText verbs[] = {{41, 0, "ZU WEIT"}, {1, 5, "ZU WEIT"}};
    const ComboText combos[] = {{81, 1, "ZU WEIT"}, {1, 41, "ZU WEIT"}};
    apply_room_text_set({names, 2, "", verbs, 2, combos, 2});
    const HotspotName object_names_out[] = {{81, "ZU WEIT"}};
    const VerbText object_verbs[] = {{81, 0, "ZU WEIT"}, {1, 5, "ZU WEIT"}};
    const ComboText object_combos[] = {{81, 1, "ZU WEIT"}, {1, 81, "ZU WEIT"}};
    apply_chapter_text_set({object_names_out, 1, object_verbs, 2, object_combos, 2});
    EXPECT_EQ(used(&hotspot_verb_texts[0][0][0], sizeof hotspot_verb_texts), 0);
    EXPECT_EQ(used(&object_on_hotspot_texts[0][0][0], sizeof object_on_hotspot_texts), 0);
    EXPECT_EQ(used(&object_verb_texts[0][0][0], sizeof object_verb_texts), 0);
    EXPECT_EQ(used(&object_on_object_texts[0][0][0], sizeof object_on_object_texts), 0);
}

}  // namespace
