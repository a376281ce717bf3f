/*
 * Builds the two phrase data files. The phrase table holds ids in ascending order followed by
 * fixed 401-byte records chained through a running XOR. The lip-sync table is a fixed block of
 * 7-byte records addressed by line index, followed by the mouth and second-track codes.
 * demo_phrases assembles the demo's line list from the placeholders, its own lines and the
 * per-room adders. demo_lipsync_file locates lines in that list with phrase_line_index, which
 * sorts by id as build_phrase_table does.
 */
#include "tools/forge/phrases.h"

#include <algorithm>

#include "tools/forge/demo_lever.h"
#include "tools/forge/demo_interludes.h"
#include "tools/forge/interlude_rooms.h"
#include "tools/forge/demo_screen.h"
#include "tools/forge/demo_chapter_a.h"
#include "tools/forge/demo_chapter_c.h"
#include "tools/forge/demo_stock_phrases.h"
#include "tools/forge/room_c05.h"
#include "tools/forge/room_a10.h"
#include "tools/forge/room_c03.h"
#include "tools/forge/room_a08.h"
#include "tools/forge/room_a05.h"
#include "tools/forge/room_c01.h"
#include "tools/forge/room_a09.h"
#include "tools/forge/room_c04.h"
#include "tools/forge/room_a11.h"
#include "tools/forge/room_c10.h"
#include "tools/forge/room_c02.h"
#include "tools/forge/room_c03_talk.h"

namespace forge {

// The output is the line count, then every id as a u32, then one record per line in the same
// sorted order. Text past 400 bytes is dropped, so each record keeps at least one zero byte after
// its text before scrambling.
Bytes build_phrase_table(std::vector<PhraseLine> lines) {
    std::sort(lines.begin(), lines.end(), [](const PhraseLine& a, const PhraseLine& b) { return a.id < b.id; });
    Bytes out;
    put_u32(out, static_cast<u32>(lines.size()));
    for (const PhraseLine& l : lines) put_u32(out, static_cast<u32>(l.id));
    for (size_t i = 0; i < lines.size(); ++i) {
        u8 record[kPhraseRecordBytes] = {};
        size_t n = std::min<size_t>(lines[i].text.size(), kPhraseRecordBytes - 1);
        std::copy(lines[i].text.begin(), lines[i].text.begin() + n, record);
        // Each stored byte is the text byte XOR the stored byte before it.
        u8 previous = static_cast<u8>(i);
        // Worked: record 1 with the text "A" seeds with 0x01 and stores 0x41^0x01 = 0x40, and each
        // following zero byte is stored as 0x40 too. Reading back XORs each stored byte with the
        // stored byte before it, and the first byte with the low byte of the record's index.
        for (u8& b : record) {
            b = static_cast<u8>(b ^ previous);
            previous = b;
        }
        out.insert(out.end(), record, record + kPhraseRecordBytes);
    }
    return out;
}

// The entries are listed unsorted, and demo_phrases relies on the {3000, "..."} line coming first.
std::vector<PhraseLine> placeholder_phrases() {
    return {
        {3000, "..."},
        {100, "PLATZHALTER: EIN SATZ DER FIGUR."},
        {101, "PLATZHALTER: SEIN ZWEITER TEIL."},
        {11000000, "PLATZHALTER: RAUM 1100, SATZ 0."},
        {11001000, "PLATZHALTER: RAUM 1100, SATZ 1."},
    };
}

std::vector<PhraseLine> demo_phrases() {
    std::vector<PhraseLine> lines = placeholder_phrases();
    lines.erase(lines.begin());  // phrase 30 gets a text of its own
    // Global ids are key1 * 100 + part. Worked: kDemoThreePartPhrase 8106 gives 810600, 810601 and
    // 810602.
    auto global = [](u16 key1, u32 part) { return static_cast<i32>(key1 * 100 + part); };
    std::vector<PhraseLine> demo = {
        {3000, "Wie bitte? Das habe ich nicht verstanden, w\xfcrdest du es noch einmal sagen?"},
        {global(kDemoTakeBoxPhrase, 0),
         "Ich nehme die Kiste. Sie ist schwerer, als sie aussieht, und irgendetwas klappert darin. "
         "Vielleicht finde ich sp\xe4ter heraus, was es ist, wenn ich einen ruhigen Moment habe. "
         "Bis dahin trage ich sie eben mit mir herum, auch wenn mir die Arme schon jetzt wehtun und der Weg "
         "noch weit ist."},
        {global(kDemoFigureLookPhrase, 0),
         "Eine Gestalt steht reglos an der Wand. Sie tr\xe4gt einen langen grauen Mantel, der bis zum Boden "
         "reicht, und einen Hut, dessen Krempe ihr Gesicht verdeckt. Ich wei\xdf nicht, wie lange sie schon "
         "dort steht, aber der Staub auf ihren Schultern l\xe4sst vermuten, dass es eine ganze Weile ist. "
         "Vielleicht wartet sie auf jemanden, vielleicht hat sie einfach vergessen, wohin sie wollte, oder "
         "sie ist gar keine Gestalt, sondern nur ein Mantel."},
        {global(kDemoPassageLookPhrase, 0), "Ein schmaler Durchgang. Dahinter h\xf6re ich Wasser tropfen."},
        {global(kDemoDoorLookPhrase, 0), "Eine schwere T\xfcr aus dunklem Holz."},
        {global(kDemoThreePartPhrase, 0), "Erster Teil: Die Stra\xdf" "e ist lang."},
        {global(kDemoThreePartPhrase, 1), "Zweiter Teil: Sie f\xfchrt \xfc" "ber den H\xfcgel."},
        {global(kDemoThreePartPhrase, 2), "Dritter Teil: Dort endet sie am Flu\xdf."},
        {81001000, "Eine alte Kiste aus Holz, mit Eisenb\xe4ndern beschlagen."},
        {81001001, "Auf dem Deckel steht: \"NICHT \xd6" "FFNEN\"."},
        // The demo room's entry out of the passage, the close-up's panel and
        // the story room's second speaker.
        {81002000, "Zur\xfc" "ck aus dem Durchgang. Hier riecht es nach nassem Stein."},
        {81101000, "Ein Schaltfeld, \xfc" "ber und \xfc" "ber mit Kn\xf6pfen besetzt."},
        {81201000, "H\xf6r gut zu: Der Weg f\xfchrt zur\xfc" "ck in den Raum."},
    };
    lines.insert(lines.end(), demo.begin(), demo.end());
    lines.push_back(demo_screen_line());
    lines.push_back(demo_lever_line());
    add_demo_conversation_phrases(lines);
    add_stock_reply_phrases(lines);
    add_chapter_a_object_phrases(lines);
    add_chapter_c_object_phrases(lines);
    add_interlude_phrases(lines);
    add_room_a10_phrases(lines);
    add_room_a08_phrases(lines);
    add_room_a05_phrases(lines);
    add_room_a09_phrases(lines);
    add_room_a11_phrases(lines);
    add_room_c02_phrases(lines);
    add_room_c05_phrases(lines);
    add_room_c01_phrases(lines);
    add_room_c10_phrases(lines);
    add_room_c04_phrases(lines);
    add_room_c03_phrases(lines);
    // After the room's own lines: they replace the section, these add to it.
    add_room_c03_talk_phrases(lines);
    return lines;
}

// Takes the lines by value and sorts the copy with the same comparator as build_phrase_table. An
// id that is absent yields lines.size(), one past the last index, which no loop over the lines
// reaches.
u32 phrase_line_index(std::vector<PhraseLine> lines, i32 id) {
    std::sort(lines.begin(), lines.end(), [](const PhraseLine& a, const PhraseLine& b) { return a.id < b.id; });
    for (u32 i = 0; i < lines.size(); ++i)
        if (lines[i].id == id) return i;
    return static_cast<u32>(lines.size());
}

Bytes demo_lipsync_file() {
    std::vector<PhraseLine> lines = demo_phrases();
    // The door's look is global key1 * 100, part 0. Its index is skipped below, so that line gets
    // no record and therefore no voice.
    u32 door = phrase_line_index(lines, kDemoDoorLookPhrase * 100);
    u32 tracked = phrase_line_index(lines, 81001000);
    std::vector<LipsyncLine> records;
    for (u32 i = 0; i < lines.size(); ++i) {
        if (i == door) continue;
        LipsyncLine line{i, {}, {}};
        if (i == tracked) {
            // Two seconds of mouth shapes, and eyes that blink twice.
            for (u32 k = 0; k < 40; ++k) {
                line.mouth.push_back(static_cast<u8>(k % 6));
                line.second.push_back(k % 15 == 14 ? 1 : 0);
            }
        }
        // Later matches win. demo_screen_lipsync replaces the whole record, while the three
        // mouth-track checks replace only the mouth codes and keep any second track.
        if (lines[i].id == kDemoScreenLineId) line = demo_screen_lipsync(i);
        if (interlude_line_has_mouth_track(lines[i].id)) line.mouth = interlude_mouth_track();
        if (room_c10_line_has_mouth_track(lines[i].id)) line.mouth = room_c10_mouth_track();
        if (room_c05b_line_has_mouth_track(lines[i].id)) line.mouth = room_c05b_mouth_track();
        records.push_back(line);
    }
    return build_lipsync_file(records);
}

// Each record at line * 7 holds the absolute file offset of its codes (u32), the mouth-code count
// (u16) and a second-track flag (u8). The second track follows the mouth codes directly. Records
// never written stay zero. Worked: a first line with 40 mouth codes and 40 second-track codes gets
// offset 80500, count 40 and flag 1, and the next line's codes start at 80580.
Bytes build_lipsync_file(const std::vector<LipsyncLine>& lines) {
    constexpr u32 kRecords = 11500, kTable = kRecords * 7;
    Bytes out(kTable, 0), data;
    for (const LipsyncLine& l : lines) {
        // Lines at or past 11500 have no slot in the fixed table, so they are dropped together
        // with their codes.
        if (l.line >= kRecords) continue;
        // A line without mouth codes is voiced without a track: its offset
        // points at the end of the codes, its count is 0.
        u32 offset = kTable + static_cast<u32>(data.size());
        data.insert(data.end(), l.mouth.begin(), l.mouth.end());
        bool two = !l.second.empty();
        if (two) data.insert(data.end(), l.second.begin(), l.second.end());
        le::Writer r(out, l.line * 7);
        r.write_u32(offset);
        r.write_u16(static_cast<u32>(l.mouth.size()));
        r.write_u8(two ? 1 : 0);
    }
    put_bytes(out, data);
    return out;
}

}  // namespace forge
