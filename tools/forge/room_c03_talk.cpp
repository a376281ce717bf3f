/*
 * Supplies the placeholder lines for C03's hotspot handlers, first talk and conversation, each
 * tagged with its phrase and variant so a run shows which key was said. add_room_c03_talk_phrases
 * only fills gaps and never replaces a line. It must run after add_room_c03_phrases, whose
 * clearing of section 303 would otherwise remove these lines.
 */
#include "tools/forge/room_c03_talk.h"

#include <set>
#include <string>

namespace forge {

namespace {

struct LineRange {
    u16 phrase;
    // Both bounds are inclusive; phrase 23 has two ranges, 0-9 and 30.
    u8 first, last;  // variants
    const char* text;
};

// German placeholders; each names its key so that a run shows which line
// was said.
const LineRange kRanges[] = {
    {1, 0, 1, "Der Strand im Westen, gleich hinter der T\xfcr."},
    {3, 0, 3, "Der Strand im Osten."},
    {5, 0, 5, "Die Wirtin poliert ihre Gl\xe4ser."},
    {7, 0, 1, "Ein bunter Vogel auf seiner Stange."},
    {8, 0, 3, "Na, Vogel, wie geht's?"},
    {9, 0, 18, "Kraah! Frisch gezapft!"},
    {10, 0, 1, "Flaschen, viele Flaschen."},
    {11, 0, 1, "Die Flaschen lasse ich lieber stehen."},
    {12, 0, 1, "Im Aschenbecher liegt etwas."},
    {13, 0, 2, "Das nehme ich mit."},
    {14, 0, 1, "Ein ausgestopfter Schwertfisch."},
    {15, 0, 0, "Der h\xe4ngt zu hoch."},
    {16, 0, 0, "Eine Tafel mit den Preisen."},
    {17, 0, 4, "Die Tafel k\xf6nnte ich brauchen."},
    {18, 0, 0, "Die Stange des Vogels."},
    {19, 0, 1, "Die Stange lasse ich, wo sie ist."},
    {20, 0, 0, "Der Vogel mag kein Bier."},
    {21, 0, 0, "Das braucht hier keiner."},
    {23, 0, 9, "Kennen Sie die Person auf dem Foto?"},
    {23, 30, 30, "Nie gesehen."},
    {24, 0, 0, "Den Werkzeugkasten behalte ich."},
    {25, 0, 0, "Die Koordinaten gehen sie nichts an."},
    {26, 0, 0, "Sie sucht kein Metall."},
    {27, 0, 0, "Das Bier ist von ihr."},
    {28, 0, 1, "Sehen Sie mal, mein Tier."},
    {29, 0, 1, "M\xf6" "chten Sie das haben?"},
    {30, 0, 0, "Die Tafel geh\xf6rt jetzt mir."},
    {31, 0, 0, "In den Aschenbecher passt das nicht."},
    {32, 0, 2, "Das Seil am Schwertfisch."},
    {33, 0, 0, "Mein Tier und der Schwertfisch."},
    {34, 0, 0, "Das Andenken und der Schwertfisch."},
    {35, 0, 0, "Das Andenken und die Flaschen."},
    {36, 0, 0, "Mein Tier und die Flaschen."},
    {37, 0, 0, "Mein Tier und die Stange."},
    {38, 0, 1, "Das Harz auf der Stange."},
    {39, 0, 1, "Ein Serviettenspender."},
    {40, 0, 1, "Servietten brauche ich nicht."},
    {80, 0, 81, "Eine Frage an die Wirtin."},
    {81, 1, 31, "Ein Bier, bitte."},
    {90, 0, 81, "Die Wirtin antwortet."},
    {91, 5, 35, "Die Wirtin zapft."},
};

}  // namespace

void add_room_c03_talk_phrases(std::vector<PhraseLine>& lines) {
    // Holds the ids already in the list, from any section.
    std::set<i32> present;
    for (const PhraseLine& l : lines) present.insert(l.id);
    for (const LineRange& r : kRanges)
        for (u32 v = r.first; v <= r.last; ++v) {
            // Same formula as room_c03.cpp's ids: 91/35 gives 30391350.
            const i32 id = room_c03_line_id(r.phrase, static_cast<u8>(v));
            // The set is updated as lines are added, so a key already present, or one listed
            // twice, is skipped rather than duplicated.
            if (!present.insert(id).second) continue;
            lines.push_back({id, "Sch\xe4nke " + std::to_string(r.phrase) + "/" + std::to_string(v) + ": " + r.text});
        }
}

}  // namespace forge
