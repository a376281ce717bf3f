// The member table of the room and chapter text operations, and the check a
// room or chapter issue runs on its operation: what the operation leaves in
// the text tables, compared with its row.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"
#include "scene/text_tables.h"

namespace test {

struct RoomTextRow {
    const char* operation;  // "room_a05_texts" or "clear_room_texts"
    const char* room;       // one room: "A05"
    const char* names;      // hotspot numbers named: "1-4, 6-9", or "" for none
    u16 verb_sentences;     // hotspot_verb_texts entries besides the walk sentence
    const char* walk_sentence;
    u16 combination_sentences;  // object_on_hotspot_texts entries at hotspots 1-40
    u8 own_open_ground;         // objects with their own sentence on open ground
    i8 highest_hotspot;         // -1: none
};
struct ChapterTextRow {
    const char* operation;
    char chapter;
    const char* set_loader;
    const char* names;  // object numbers named
    u16 verb_sentences;
    u16 object_on_object_sentences;
};

extern const std::vector<RoomTextRow> kRoomTextRows;        // one row per room
extern const std::vector<ChapterTextRow> kChapterTextRows;  // one row per chapter
// Rooms whose loaders call neither a text operation nor clear_room_texts.
extern const std::vector<const char*> kRoomsWithoutTexts;

// The text the checks fill the tables with; no operation stores it.
extern const char kTextMarker[];

// The row of a room ("A05") or chapter ('A'); null when it has none.
const RoomTextRow* room_text_row(const std::string& room);
const ChapterTextRow* chapter_text_row(char chapter);

// Runs a room operation with hotspot_names empty (as the room loop leaves
// them) and every other table filled with a marker, and returns the rules
// it breaks against the row, by name: "names", "verb sentences", "walk
// sentence", "combination sentences", "highest hotspot", "open ground",
// "marker left", "chapter tables", "characters", "length". Empty when it
// matches.
std::vector<std::string> check_room_text_operation(RoomTextOperation operation, const RoomTextRow& row);
// Runs a chapter operation with all three object tables filled with the
// marker (the room tables too): "names", "verb sentences", "object-on-object
// sentences", "marker left", "room tables", "characters", "length".
std::vector<std::string> check_chapter_text_operation(RoomTextOperation operation, const ChapterTextRow& row);

// The numbers of a list such as "1-4, 6-9".
std::vector<int> number_list(const std::string& list);

}  // namespace test
