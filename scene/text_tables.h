// The text tables: names and action sentences of the current room's hotspots
// and of the current chapter's inventory objects, which the action line
// reads. The texts are constants of the program; one text operation per room
// fills the three room tables when the room is entered, one per chapter the
// three object tables when the chapter's set is loaded.
#pragma once

#include "platform/types.h"

// A slot holds up to 100 characters and the terminator.
constexpr int kTextSlot = 101;
constexpr int kTextHotspots = 41;  // hotspots 0-40
constexpr int kTextObjects = 81;   // objects 0-80, 0 = none
constexpr int kTextModes = 5;      // pointer modes 0-4

// Room tables.
extern char hotspot_names[kTextHotspots][kTextSlot];
// [h][m]: the sentence for pointer mode m over hotspot h; [0][0] is the
// room's walk sentence.
extern char hotspot_verb_texts[kTextHotspots][kTextModes][kTextSlot];
// [o][h]: using held object o on hotspot h.
extern char object_on_hotspot_texts[kTextObjects][kTextHotspots][kTextSlot];
// Chapter tables.
extern char object_names[kTextObjects][kTextSlot];
extern char object_verb_texts[kTextObjects][kTextModes][kTextSlot];
// [a][b]: using held object a on object b.
extern char object_on_object_texts[kTextObjects][kTextObjects][kTextSlot];

// Copies at most 100 characters of text and a terminator into a slot.
void store_text(char* slot, const char* text);

// A room's or a chapter's text operation.
using RoomTextOperation = void (*)();

// The constant texts of a room. Entries with a number out of range are
// skipped.
struct HotspotName {
    u8 hotspot;
    const char* text;
};
struct VerbText {
    u8 index;  // hotspot or object
    u8 mode;
    const char* text;
};
struct ComboText {
    u8 object;
    u8 target;  // hotspot or object
    const char* text;
};
struct RoomTextSet {
    const HotspotName* names = nullptr;
    u32 name_count = 0;
    const char* walk_sentence = "";
    const VerbText* verbs = nullptr;
    u32 verb_count = 0;
    const ComboText* combos = nullptr;  // object on hotspot
    u32 combo_count = 0;
};
struct ChapterTextSet {
    const HotspotName* names = nullptr;  // .hotspot is the object number
    u32 name_count = 0;
    const VerbText* verbs = nullptr;
    u32 verb_count = 0;
    const ComboText* combos = nullptr;  // object on object
    u32 combo_count = 0;
};

// A room operation: the room's names (the other names are left alone), the
// verb table emptied and filled with the walk sentence and the room's verb
// sentences, the combination table emptied, the walk sentence copied to
// every object's hotspot-0 entry, then the room's combination sentences.
void apply_room_text_set(const RoomTextSet& set);
// A chapter operation: the chapter's names (the others keep their text),
// both sentence tables emptied and filled with the chapter's sentences.
void apply_chapter_text_set(const ChapterTextSet& set);
// The text operation of rooms without texts of their own: both room sentence
// tables empty, the walk sentence and every hotspot-0 entry included.
void clear_room_texts();
