/*
 * Holds the expected outcome of every room and chapter text operation and checks an operation
 * against its row. Each check first puts the six global text tables into a known state (the marker
 * in every slot, except hotspot_names, which the room check zeroes), runs the operation, then
 * reads back which slots changed. Counts, names and the highest hotspot are compared with the row,
 * the marker shows which tables were written or left alone, and written slots are held to the
 * wording rules. Failures return as rule names, each listed once, in the order the checks meet
 * them.
 */
#include "tests/support/text_sets.h"

#include <algorithm>
#include <cstring>
#include <sstream>

namespace test {

// The clear_room_texts rows expect no names, no sentences, an empty walk sentence and highest
// hotspot -1, so that operation must overwrite every marker with an empty text. A05's names stop
// at 8 while its highest is 12, so a verb or combination sentence reaches hotspot 12.
const std::vector<RoomTextRow> kRoomTextRows = {
    {"room_a05_texts", "A05", "0-8", 14, "GEH IN RICHTUNG", 0, 0, 12},
    {"room_a08_texts", "A08", "1-13", 17, "", 2, 0, 19},
    {"room_a09_texts", "A09", "1-5", 5, "GEH IN RICHTUNG", 4, 0, 5},
    {"room_a10_texts", "A10", "1-7", 10, "GEH IN RICHTUNG", 3, 0, 10},
    {"room_a11_texts", "A11", "1-4, 6-9", 14, "GEH IN RICHTUNG", 1, 0, 10},
    {"clear_room_texts", "C01", "", 0, "", 0, 0, -1},
    {"room_c02_texts", "C02", "1-19", 13, "GEH IN RICHTUNG", 2, 0, 20},
    {"room_c03_texts", "C03", "1-10", 5, "GEH IN RICHTUNG", 13, 0, 16},
    {"room_c04_texts", "C04", "1-5, 10-11", 8, "GEH IN RICHTUNG", 3, 0, 11},
    {"room_c05_texts", "C05", "1-11, 21", 9, "GEH IN RICHTUNG", 4, 0, 22},
    {"room_c09_texts", "C09", "1-6, 10", 6, "GEH IN RICHTUNG", 3, 0, 11},
    {"room_c10_texts", "C10", "1-7", 9, "GEH IN RICHTUNG", 12, 0, 8},
    {"room_c11_texts", "C11", "1-10, 12", 18, "GEH IN RICHTUNG", 16, 0, 15},
    {"room_c12_texts", "C12", "1-9", 8, "GEH IN RICHTUNG", 8, 0, 11},
    {"room_c13_texts", "C13", "1-4", 7, "GEH IN RICHTUNG", 5, 0, 5},
    {"room_c14_texts", "C14", "1-6", 11, "GEH IN RICHTUNG", 4, 0, 11},
    {"room_c15_texts", "C15", "1-13", 4, "GEH IN RICHTUNG", 0, 0, 21},
    {"room_c16_texts", "C16", "1-5", 0, "", 0, 0, 5},
    {"room_c17_texts", "C17", "1-8, 10", 5, "", 1, 0, 12},
    {"room_c18_texts", "C18", "1-13", 7, "GEH IN RICHTUNG", 6, 0, 13},
    {"room_c19_texts", "C19", "1-8, 10-12", 5, "GEH IN RICHTUNG", 6, 0, 20},
    {"room_c20_texts", "C20", "0-9", 18, "GEH IN RICHTUNG", 3, 0, 20},
    {"room_c21_texts", "C21", "1-9, 16, 19", 8, "GEH IN RICHTUNG", 2, 0, 19},
    {"room_g01_texts", "G01", "1-9", 18, "N\xC4HERE DICH DER \xD6" "FFNUNG", 2, 1, 19},
    {"room_g02_texts", "G02", "1-14, 20-26", 22, "GEH IN RICHTUNG", 10, 0, 31},
    {"room_g03_texts", "G03", "2-7", 6, "GEH IN RICHTUNG", 4, 0, 11},
    {"room_g04_texts", "G04", "1-14", 14, "GEH IN RICHTUNG", 0, 0, 15},
    {"room_g05_texts", "G05", "1-7, 10", 10, "GEH IN RICHTUNG", 4, 0, 13},
    {"room_g06_texts", "G06", "1-3, 6, 10-13", 6, "GEH IN RICHTUNG", 5, 0, 15},
    {"room_g07_texts", "G07", "1-8", 10, "GEH IN RICHTUNG", 5, 0, 14},
    {"room_g08_texts", "G08", "1, 3", 2, "GEH IN RICHTUNG", 1, 0, 3},
    {"clear_room_texts", "G10", "", 0, "", 0, 0, -1},
    {"clear_room_texts", "G11", "", 0, "", 0, 0, -1},
    {"clear_room_texts", "G13", "", 0, "", 0, 0, -1},
    {"room_b01_texts", "B01", "1-8", 14, "GEH IN RICHTUNG", 2, 0, 8},
    {"room_b03_texts", "B03", "1-9", 3, "GEH IN RICHTUNG", 13, 0, 9},
    {"room_b04_texts", "B04", "1-5, 10", 3, "", 3, 0, 10},
    {"room_b04a_texts", "B04A", "1-6", 5, "", 1, 0, 10},
    {"room_b05_texts", "B05", "1-8, 10-17, 20", 11, "GEH IN RICHTUNG", 3, 0, 20},
    {"room_b06_texts", "B06", "1-3, 5-17, 19-20", 7, "GEH IN RICHTUNG", 6, 0, 20},
    {"room_b07_texts", "B07", "1-16", 11, "GEH IN RICHTUNG", 7, 0, 22},
    {"room_b08_texts", "B08", "1-11", 2, "GEH IN RICHTUNG", 5, 0, 12},
    {"room_b09_texts", "B09", "1-3", 6, "", 2, 0, 3},
    {"clear_room_texts", "B20", "", 0, "", 0, 0, -1},
    {"clear_room_texts", "D06", "", 0, "", 0, 0, -1},
    {"room_d08_texts", "D08", "1-16", 11, "GEH IN RICHTUNG", 2, 0, 18},
    {"room_d09_texts", "D09", "1-7", 6, "GEH IN RICHTUNG", 22, 0, 11},
    {"room_d10_texts", "D10", "1-7, 10-13", 5, "GEH IN RICHTUNG", 4, 0, 13},
    {"room_d11_texts", "D11", "1-9, 11", 7, "GEH IN RICHTUNG", 9, 0, 11},
    {"room_d12_texts", "D12", "1-7, 10-11", 12, "GEH IN RICHTUNG", 6, 0, 15},
    {"room_d13_texts", "D13", "1-10", 17, "GEH IN RICHTUNG", 7, 0, 12},
    {"room_d14_texts", "D14", "1-11, 13-18", 25, "GEH IN RICHTUNG", 11, 0, 25},
    {"clear_room_texts", "D15", "", 0, "", 0, 0, -1},
    {"clear_room_texts", "D16", "", 0, "", 0, 0, -1},
    {"room_e01_texts", "E01", "1-6, 8-15, 17-32", 32, "GEH IN RICHTUNG", 25, 0, 38},
    {"room_e02_texts", "E02", "1-10", 22, "GEH IN RICHTUNG", 18, 0, 17},
    {"room_e03_texts", "E03", "1-13", 14, "GEH IN RICHTUNG", 18, 0, 18},
    {"room_e04_texts", "E04", "1-9, 11", 6, "GEH IN RICHTUNG", 9, 0, 14},
    {"room_e05_texts", "E05", "1, 3-25", 3, "GEH IN RICHTUNG", 3, 0, 25},
    {"room_e07_texts", "E07", "4-32", 6, "", 0, 0, 32},
};

// G, for example, expects objects 1 to 18 named but only two verb sentences and two
// object-on-object sentences.
const std::vector<ChapterTextRow> kChapterTextRows = {
    {"chapter_a_object_texts", 'A', "load_chapter_a_set", "1-23", 0, 12},
    {"chapter_c_object_texts", 'C', "load_chapter_c_set", "1-13, 15-21, 29-32", 2, 9},
    {"chapter_g_object_texts", 'G', "load_chapter_g_set", "1-18", 2, 2},
    {"chapter_b_object_texts", 'B', "load_chapter_b_set", "1-23", 0, 41},
    {"chapter_d_object_texts", 'D', "load_chapter_d_set", "1-23", 0, 78},
    {"chapter_e_object_texts", 'E', "load_chapter_e_set", "1-13, 15-16", 0, 26},
};

// None of these rooms has a row, so room_text_row returns null for each of them.
const std::vector<const char*> kRoomsWithoutTexts = {"C05B", "C05C", "G03B", "G12", "D17", "E08",
                                                     "E10",  "E11",  "H02",  "H04", "H06"};

// Lower case: no operation stores it.
const char kTextMarker[] = "marker";

// Linear search returning the first matching row; the pointer is into the static vector, so it
// stays valid for the whole run. The room is the key because several rows share clear_room_texts.
const RoomTextRow* room_text_row(const std::string& room) {
    for (const RoomTextRow& row : kRoomTextRows)
        if (room == row.room) return &row;
    return nullptr;
}

const ChapterTextRow* chapter_text_row(char chapter) {
    for (const ChapterTextRow& row : kChapterTextRows)
        if (row.chapter == chapter) return &row;
    return nullptr;
}

// Splits on commas and reads each part as a range or a single number; %d skips the space after a
// comma. "1-4, 6-9" gives 1 2 3 4 6 7 8 9, while an empty list, an unreadable part or a range
// whose first number exceeds its last adds nothing.
std::vector<int> number_list(const std::string& list) {
    std::vector<int> out;
    std::stringstream in(list);
    for (std::string part; std::getline(in, part, ',');) {
        int first = 0, last = 0;
        // For a lone "5" this scan matches only one number and returns 1, so the single-number
        // branch reads the part again.
        if (std::sscanf(part.c_str(), "%d-%d", &first, &last) == 2)
            for (int n = first; n <= last; ++n) out.push_back(n);
        else if (std::sscanf(part.c_str(), "%d", &first) == 1)
            out.push_back(first);
    }
    return out;
}

namespace {

const char* const kMarker = kTextMarker;

bool is_marker(const char* slot) { return std::strcmp(slot, kMarker) == 0; }

// Treats the table as a flat run of kTextSlot-byte slots whatever its dimensions, so one template
// serves every table shape.
template <typename Table>
void fill(Table& table, const char* text) {
    char* slots = reinterpret_cast<char*>(&table);
    for (size_t i = 0; i < sizeof table; i += kTextSlot) store_text(slots + i, text);
}

// all_marker shows that an operation left a table alone; any_marker finds a slot it should have
// written but did not.
template <typename Table>
bool all_marker(const Table& table) {
    const char* slots = reinterpret_cast<const char*>(&table);
    for (size_t i = 0; i < sizeof table; i += kTextSlot)
        if (!is_marker(slots + i)) return false;
    return true;
}

template <typename Table>
bool any_marker(const Table& table) {
    const char* slots = reinterpret_cast<const char*>(&table);
    for (size_t i = 0; i < sizeof table; i += kTextSlot)
        if (is_marker(slots + i)) return true;
    return false;
}

// The wording rules on every slot of a table the operation wrote: the
// character set (upper case, ß written SS, the placeholders) and the
// terminator inside the slot.
template <typename Table>
void check_wording(const Table& table, std::vector<std::string>& broken) {
    const char* slots = reinterpret_cast<const char*>(&table);
    for (size_t i = 0; i < sizeof table; i += kTextSlot) {
        const char* slot = slots + i;
        if (is_marker(slot)) continue;
        // A slot with no terminator within its kTextSlot bytes gives "length", and like the first
        // bad character below it ends the scan of this table, so each table adds at most one rule.
        if (std::memchr(slot, 0, kTextSlot) == nullptr) {
            broken.push_back("length");
            return;
        }
        for (const char* p = slot; *p; ++p) {
            u8 c = static_cast<u8>(*p);
            // Allowed are A to Z, digits, space, the listed punctuation and six code page 1252
            // bytes above 0x7F; lower case fails, which is why marker slots are skipped above.
            bool ok = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || std::strchr(" !',-.:;\"#@", c) ||
                      c == 0xC4 || c == 0xD6 || c == 0xDC || c == 0xC1 || c == 0xDA || c == 0xA9;
            if (!ok) {
                broken.push_back("characters");
                return;
            }
        }
    }
}

void add_once(std::vector<std::string>& broken, const char* rule) {
    if (std::find(broken.begin(), broken.end(), rule) == broken.end()) broken.push_back(rule);
}

}  // namespace

std::vector<std::string> check_room_text_operation(RoomTextOperation operation, const RoomTextRow& row) {
    std::vector<std::string> broken;
    // Zeroed rather than marked, so a name counts as set when its first byte is non-zero, and
    // unnamed hotspots must stay empty.
    std::memset(hotspot_names, 0, sizeof hotspot_names);
    fill(hotspot_verb_texts, kMarker);
    fill(object_on_hotspot_texts, kMarker);
    fill(object_names, kMarker);
    fill(object_verb_texts, kMarker);
    fill(object_on_object_texts, kMarker);
    operation();

    std::vector<int> named = number_list(row.names);
    // highest collects the largest hotspot that has a name, a verb sentence or a combination
    // sentence; it stays -1 when there is none, as the clear rows expect.
    int highest = -1;
    for (int h = 0; h < kTextHotspots; ++h) {
        bool expected = std::find(named.begin(), named.end(), h) != named.end();
        if ((hotspot_names[h][0] != 0) != expected) add_once(broken, "names");
        if (hotspot_names[h][0]) highest = std::max(highest, h);
    }
    int verbs = 0;
    for (int h = 0; h < kTextHotspots; ++h)
        for (int m = 0; m < kTextModes; ++m)
            if (hotspot_verb_texts[h][m][0] && !is_marker(hotspot_verb_texts[h][m]) && (h || m)) {
                ++verbs;
                highest = std::max(highest, h);
            }
    if (verbs != row.verb_sentences) add_once(broken, "verb sentences");
    if (std::strcmp(hotspot_verb_texts[0][0], row.walk_sentence) != 0) add_once(broken, "walk sentence");
    int combinations = 0, own_open_ground = 0;
    for (int o = 0; o < kTextObjects; ++o) {
        // Hotspot 0 is open ground and is not counted here: an object's sentence there counts as
        // its own only when it differs from the walk sentence.
        for (int h = 1; h < kTextHotspots; ++h)
            if (object_on_hotspot_texts[o][h][0] && !is_marker(object_on_hotspot_texts[o][h])) {
                ++combinations;
                highest = std::max(highest, h);
            }
        if (std::strcmp(object_on_hotspot_texts[o][0], hotspot_verb_texts[0][0]) != 0) ++own_open_ground;
    }
    if (combinations != row.combination_sentences) add_once(broken, "combination sentences");
    if (own_open_ground != row.own_open_ground) add_once(broken, "open ground");
    if (highest != row.highest_hotspot) add_once(broken, "highest hotspot");
    // Every slot of the two room sentence tables must have been written, if only with an empty
    // text, while the three object tables must come through untouched.
    if (any_marker(hotspot_verb_texts) || any_marker(object_on_hotspot_texts)) add_once(broken, "marker left");
    if (!all_marker(object_names) || !all_marker(object_verb_texts) || !all_marker(object_on_object_texts))
        add_once(broken, "chapter tables");
    // Wording faults are gathered per table and then merged, so "characters" found in two tables
    // is reported once.
    std::vector<std::string> wording;
    check_wording(hotspot_names, wording);
    check_wording(hotspot_verb_texts, wording);
    check_wording(object_on_hotspot_texts, wording);
    for (const std::string& rule : wording) add_once(broken, rule.c_str());
    return broken;
}

std::vector<std::string> check_chapter_text_operation(RoomTextOperation operation, const ChapterTextRow& row) {
    std::vector<std::string> broken;
    // Unlike in the room check, hotspot_names is marked too, because a chapter operation must
    // leave every room table untouched.
    fill(hotspot_names, kMarker);
    fill(hotspot_verb_texts, kMarker);
    fill(object_on_hotspot_texts, kMarker);
    fill(object_names, kMarker);
    fill(object_verb_texts, kMarker);
    fill(object_on_object_texts, kMarker);
    operation();

    std::vector<int> named = number_list(row.names);
    for (int o = 0; o < kTextObjects; ++o) {
        bool expected = std::find(named.begin(), named.end(), o) != named.end();
        bool set = !is_marker(object_names[o]) && object_names[o][0];
        // A listed object needs a non-empty, non-marker name; an unlisted one must still hold the
        // marker, so even writing an empty name to it breaks "names".
        if (set != expected || (!expected && !is_marker(object_names[o]))) add_once(broken, "names");
    }
    int verbs = 0, combinations = 0;
    for (int o = 0; o < kTextObjects; ++o) {
        // Every mode of every object is counted, mode 0 included; there is no walk-sentence
        // exception here.
        for (int m = 0; m < kTextModes; ++m) verbs += object_verb_texts[o][m][0] && !is_marker(object_verb_texts[o][m]);
        for (int b = 0; b < kTextObjects; ++b)
            combinations += object_on_object_texts[o][b][0] && !is_marker(object_on_object_texts[o][b]);
    }
    if (verbs != row.verb_sentences) add_once(broken, "verb sentences");
    if (combinations != row.object_on_object_sentences) add_once(broken, "object-on-object sentences");
    if (any_marker(object_verb_texts) || any_marker(object_on_object_texts)) add_once(broken, "marker left");
    if (!all_marker(hotspot_names) || !all_marker(hotspot_verb_texts) || !all_marker(object_on_hotspot_texts))
        add_once(broken, "room tables");
    std::vector<std::string> wording;
    check_wording(object_names, wording);
    check_wording(object_verb_texts, wording);
    check_wording(object_on_object_texts, wording);
    for (const std::string& rule : wording) add_once(broken, rule.c_str());
    return broken;
}

}  // namespace test
