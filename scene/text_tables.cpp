/*
 * Fills the fixed-size text tables that the action line reads from a room's or chapter's constant
 * text set. Every write goes through store_text, which caps a text at 100 characters, and entries
 * indexed beyond their table are skipped.
 */
#include "scene/text_tables.h"

#include <cstring>

char hotspot_names[kTextHotspots][kTextSlot];
char hotspot_verb_texts[kTextHotspots][kTextModes][kTextSlot];
char object_on_hotspot_texts[kTextObjects][kTextHotspots][kTextSlot];
char object_names[kTextObjects][kTextSlot];
char object_verb_texts[kTextObjects][kTextModes][kTextSlot];
char object_on_object_texts[kTextObjects][kTextObjects][kTextSlot];

// A null text stores an empty slot; strnlen never reads more than 100 characters of the source.
void store_text(char* slot, const char* text) {
    if (!text) text = "";
    size_t n = strnlen(text, kTextSlot - 1);
    std::memcpy(slot, text, n);
    slot[n] = 0;
}

namespace {

void clear_room_sentences() { std::memset(hotspot_verb_texts, 0, sizeof hotspot_verb_texts); }

void spread_walk_sentence() {
    std::memset(object_on_hotspot_texts, 0, sizeof object_on_hotspot_texts);
    // Every object's hotspot-0 entry gets the walk sentence, so any held object over hotspot 0
    // shows it unless a combination replaces it.
    for (int o = 0; o < kTextObjects; ++o) store_text(object_on_hotspot_texts[o][0], hotspot_verb_texts[0][0]);
}

}  // namespace

void apply_room_text_set(const RoomTextSet& set) {
    for (u32 i = 0; i < set.name_count; ++i)
        if (set.names[i].hotspot < kTextHotspots) store_text(hotspot_names[set.names[i].hotspot], set.names[i].text);
    // Emptied before the walk sentence is stored, so no sentence stays from the previous room.
    clear_room_sentences();
    store_text(hotspot_verb_texts[0][0], set.walk_sentence);
    for (u32 i = 0; i < set.verb_count; ++i) {
        const VerbText& v = set.verbs[i];
        if (v.index < kTextHotspots && v.mode < kTextModes) store_text(hotspot_verb_texts[v.index][v.mode], v.text);
    }
    // After the verb table is final and before the combinations, so a combination for hotspot 0
    // overrides the copied walk sentence.
    spread_walk_sentence();
    for (u32 i = 0; i < set.combo_count; ++i) {
        const ComboText& c = set.combos[i];
        if (c.object < kTextObjects && c.target < kTextHotspots)
            store_text(object_on_hotspot_texts[c.object][c.target], c.text);
    }
}

void apply_chapter_text_set(const ChapterTextSet& set) {
    for (u32 i = 0; i < set.name_count; ++i)
        if (set.names[i].hotspot < kTextObjects) store_text(object_names[set.names[i].hotspot], set.names[i].text);
    std::memset(object_verb_texts, 0, sizeof object_verb_texts);
    for (u32 i = 0; i < set.verb_count; ++i) {
        const VerbText& v = set.verbs[i];
        if (v.index < kTextObjects && v.mode < kTextModes) store_text(object_verb_texts[v.index][v.mode], v.text);
    }
    std::memset(object_on_object_texts, 0, sizeof object_on_object_texts);
    for (u32 i = 0; i < set.combo_count; ++i) {
        const ComboText& c = set.combos[i];
        if (c.object < kTextObjects && c.target < kTextObjects)
            store_text(object_on_object_texts[c.object][c.target], c.text);
    }
}

void clear_room_texts() {
    clear_room_sentences();
    // The verb table was just emptied, so the spread copies an empty walk sentence and clears
    // every hotspot-0 entry too.
    spread_walk_sentence();
}
