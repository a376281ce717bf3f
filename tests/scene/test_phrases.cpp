// The phrase table: lookups by bank and keys, the resident lines and the
// room sections, and the damaged tables start-up refuses.
#include <cstring>
#include <fstream>

#include "engine/trace.h"
#include "scene/phrases.h"
#include "tests/scene/speech_fixture.h"

namespace {

using test::SpeechTest;

// Lookups answer 65535 when nothing matches.
constexpr u16 kNone = 65535;

// One expected lookup: bank and two keys, then the text slot, voice and part count the three
// finders should return.
struct Lookup {
    u8 mode;
    u16 key1;
    u8 key2;
    u16 text, voice;
    u8 parts;
};

// Checks all three finders for each case, naming bank and keys on failure.
void expect_lookups(const std::vector<Lookup>& cases) {
    for (const Lookup& c : cases) {
        SCOPED_TRACE(testing::Message() << "bank " << int(c.mode) << " keys " << c.key1 << " " << int(c.key2));
        EXPECT_EQ(find_phrase_text(c.mode, c.key1, c.key2), c.text);
        EXPECT_EQ(find_phrase_voice(c.mode, c.key1, c.key2), c.voice);
        EXPECT_EQ(count_phrase_parts(c.mode, c.key1, c.key2), c.parts);
    }
}

// Reads a loaded text slot as a C string.
std::string record(u16 slot) { return reinterpret_cast<const char*>(text_records[slot]); }

class Phrases : public SpeechTest {};

TEST_F(Phrases, TheResidentLinesAndARoomSectionAnswerByBankAndKeys) {
    EXPECT_EQ(text_line_count, u32{test::SPEECH_LINES});
    // Resident lines fill slots 0 .. 7, and a section's lines start at slot 8.
    EXPECT_EQ(text_group_start[1], 8);
    EXPECT_EQ(text_group_start[8], 12);
    EXPECT_EQ(record(0), "Ein Satz \xfc" "ber nichts.");
    EXPECT_EQ(record(7), "Platzhalter.");
    EXPECT_EQ(placeholder_text_slot, test::LINE_PLACEHOLDER);
    EXPECT_EQ(placeholder_voice, test::LINE_PLACEHOLDER);
    EXPECT_EQ(placeholder_parts, 1);

    // Room 1100 loads section 110 into bank 1.
    load_text_section(1100);
    EXPECT_EQ(record(8), "Raum null.");
    EXPECT_EQ(record(9), "Raum eins, erster Teil.");
    EXPECT_EQ(record(10), "Raum eins, zweiter Teil.");
    // Bank 0 answers from the resident lines, bank 1 from the loaded section, and banks 2 and 3
    // with nothing.
    expect_lookups({
        {0, 1, 0, 0, 0, 1},
        {0, 5, 0, 1, 1, 3},
        {0, 7, 0, 4, kNone, 2},  // found, but its lip-sync record has no offset
        {0, 8, 0, 6, 6, 1},      // the archive's size is the speech layer's concern
        {0, 30, 0, 7, 7, 1},
        {0, 30, 1, kNone, kNone, 0},
        {0, 110, 0, kNone, kNone, 0},  // a room line's id is no global phrase
        {1, 0, 0, 8, kNone, 1},
        {1, 1, 0, 9, 9, 2},
        {1, 3, 0, kNone, kNone, 0},  // global phrase 30's id read as a room line
        {2, 1, 0, kNone, kNone, 0},
        {3, 1, 0, kNone, kNone, 0},
    });
}

TEST_F(Phrases, ALaterSectionOverwritesTheFirstAndTheLastSectionEndsWithTheTable) {
    load_text_section(1100);
    load_text_section(1112);  // section 111
    // The section start does not move; the new lines overwrite from slot 8.
    EXPECT_EQ(text_group_start[1], 8);
    EXPECT_EQ(record(8), "Nebenraum eins.");
    expect_lookups({
        {1, 1, 0, 8, test::LINE_ROOM_1110_ONE, 1},
        {1, 0, 0, kNone, kNone, 0},  // only the first section had it
    });
    // Section 810 replaces them again.
    load_text_section(8100);
    EXPECT_EQ(record(8), "Demo eins.");
    expect_lookups({{1, 1, 0, 8, test::LINE_ROOM_8100_ONE, 1}});
}

TEST_F(Phrases, Bank1IsEmptyBeforeASectionAndForASectionWithoutLines) {
    // Before any section, bank 1 answers nothing.
    expect_lookups({{1, 3, 0, kNone, kNone, 0}, {1, 0, 0, kNone, kNone, 0}});
    for (u16 room : {1120, 9000, 2010, 65535}) {
        SCOPED_TRACE(room);
        // Loading 1100 first shows that a section without lines clears the earlier ones instead of
        // leaving them.
        load_text_section(1100);
        load_text_section(room);
        expect_lookups({{1, 1, 0, kNone, kNone, 0}, {1, 3, 0, kNone, kNone, 0}});
    }
}

TEST_F(Phrases, ASectionThatCannotBeReadLeavesBank1Empty) {
    // The file lost its last record after start-up.
    std::vector<u8> bytes = test::read_file(data("RESOURCE/RESOURCE.003"));
    // Cuts 10 bytes from the end of the file.
    bytes.resize(bytes.size() - 10);
    ASSERT_TRUE(forge::write_file(data("RESOURCE/RESOURCE.003"), bytes));
    load_text_section(1100);
    // Section 110's lines still read.
    expect_lookups({{1, 1, 0, 9, 9, 2}});
    load_text_section(8100);
    // Section 810's lines lie past the cut, so bank 1 is emptied and the trace names the section.
    expect_lookups({{1, 1, 0, kNone, kNone, 0}});
    EXPECT_NE(trace().find("RESOURCE.003: the lines of section 810 cannot be read"), std::string::npos);
}

TEST_F(Phrases, ARecordWithoutTerminatorIsCutAt400Characters) {
    std::vector<forge::PhraseLine> lines = {{3000, std::string(400, 'a')}, {11000000, "Raum."}};
    forge::Bytes bytes = forge::build_phrase_table(lines);
    // Record 0 starts after the count and two ids; its last stored byte made
    // to descramble to a letter.
    u8* r = bytes.data() + 4 + 8;
    // The byte after the 400 stored ones is set so that, XORed with the byte before it, it gives
    // 'X'; the record still reads as 400 'a's, so reading stops at 400.
    r[400] = static_cast<u8>('X' ^ r[399]);
    ASSERT_TRUE(forge::write_file(data("RESOURCE/RESOURCE.003"), bytes));
    ASSERT_TRUE(load_phrase_table());
    EXPECT_EQ(record(0), std::string(400, 'a'));
}

// A table with its ids as given (not sorted) and empty records.
forge::Bytes raw_table(const std::vector<i32>& ids) {
    // Writes the count, each id as u32, then 401 zero bytes per record.
    forge::Bytes out;
    forge::put_u32(out, static_cast<u32>(ids.size()));
    for (i32 id : ids) forge::put_u32(out, static_cast<u32>(id));
    out.resize(out.size() + 401 * ids.size(), 0);
    return out;
}

std::vector<i32> many_global_ids(int count) {
    std::vector<i32> ids;
    for (int i = 0; i < count; ++i) ids.push_back(10 * i);  // 3000 is among them
    return ids;
}

TEST_F(Phrases, DamagedTablesAreRefusedWithTheirDamageNamed) {
    struct Case {
        const char* damage;
        forge::Bytes bytes;
    };
    // 1390 resident ids plus 11 section ids need 1401 slots, one past 1400; plus 10 they need
    // exactly 1400.
    std::vector<i32> section_too_big = many_global_ids(1390), section_fits = many_global_ids(1390);
    for (int k = 0; k < 11; ++k) section_too_big.push_back(11000000 + 10 * k);
    for (int k = 0; k < 10; ++k) section_fits.push_back(11000000 + 10 * k);
    forge::Bytes huge_count = raw_table({3000, 11000000});
    huge_count[0] = 0xED;  // 11501 = 0x2CED
    huge_count[1] = 0x2C;
    forge::Bytes short_records = raw_table({3000, 11000000});
    // One byte short of the records.
    short_records.pop_back();
    forge::Bytes short_ids = raw_table({3000, 11000000});
    // The count plus 6 bytes, short of the two 4-byte ids.
    short_ids.resize(10);
    std::vector<Case> cases = {
        {"the line count is above 11500", huge_count},
        {"a line id is negative", raw_table({-5, 3000, 11000000})},
        {"the line ids are not ascending", raw_table({3000, 100, 11000000})},
        {"the line ids are not ascending", raw_table({3000, 3000, 11000000})},
        {"a line id lies in a group above 9", raw_table({3000, 11000000, 100000000})},
        {"the table holds no line of group 1", raw_table({3000, 21000000})},
        {"the table lacks phrase 30, variant 0", raw_table({3010, 11000000})},
        {"the resident lines and a section exceed 1400 slots", raw_table(section_too_big)},
        {"the file is shorter than its line count", forge::Bytes{1, 0}},
        {"the file is shorter than its line ids", short_ids},
        {"the file is shorter than its records", short_records},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.damage);
        ASSERT_TRUE(forge::write_file(data("RESOURCE/RESOURCE.003"), c.bytes));
        EXPECT_FALSE(load_phrase_table());
        // The refusal is traced with the damage named.
        EXPECT_NE(trace().find(std::string("RESOURCE.003 is damaged: ") + c.damage + "\n"), std::string::npos);
        // Nothing of the damaged table answers.
        EXPECT_EQ(find_phrase_text(0, 30, 0), kNone);
    }
    // The largest table that fits is taken.
    ASSERT_TRUE(forge::write_file(data("RESOURCE/RESOURCE.003"), raw_table(section_fits)));
    EXPECT_TRUE(load_phrase_table());
    load_text_section(1100);
    // The section's tenth line lands in the last slot, 1399.
    EXPECT_EQ(find_phrase_text(1, 0, 9), 1399);

    // A missing file is refused and raises an error box naming the path.
    std::remove(data("RESOURCE/RESOURCE.003").c_str());
    EXPECT_FALSE(load_phrase_table());
    EXPECT_EQ(boxes(), (std::vector<std::string>{"ERROR: File not found: RESOURCE\\RESOURCE.003"}));
}

}  // namespace
