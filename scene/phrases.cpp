/*
 * Reads RESOURCE.003, laid out as a u32 line count, that many ascending i32 line ids, then one
 * scrambled 401-byte record per line. load_phrase_table validates the ids with check_ids, which
 * also fills text_group_start, then reads the resident records: the lines before group 1, stored
 * in slots equal to their line index. load_text_section then reads one room's section into the
 * slots after them. find_line searches either bank, and the three public lookups turn its line
 * index into a text slot, a voice number or a part count.
 */
#include "scene/phrases.h"

#include <cstdio>
#include <cstring>

#include "engine/archive.h"
#include "engine/files.h"
#include "engine/trace.h"
#include "platform/little_endian.h"

u32 text_line_count;
i32 text_line_ids[kMaxTextLines];
u16 text_group_start[kTextGroups];
u8 text_records[kTextRecordSlots + 1][kTextRecordBytes];
u16 text_section_first;
u16 text_section_lines;
u16 placeholder_text_slot;
u16 placeholder_voice = kNoPhrase;
u8 placeholder_parts;

namespace {

// The bank-0 search stops at the first id at or above this, since ids ascend.
constexpr i32 kFirstRoomId = 1000000;  // global ids lie below
constexpr u32 kLipsyncRecordBytes = 7;


// For id 12345678, group_of gives 1 and section_of gives 123.
i32 group_of(i32 id) { return id / 10000000; }
i32 section_of(i32 id) { return id / 100000; }

u32 records_offset(u32 line) { return 4 + 4 * text_line_count + kTextRecordBytes * line; }

// A record read from the file: descrambled with its line index, and cut at
// 400 characters when it carries no terminator.
void descramble_record(u8* record, u32 line) {
    // The key is the record's line index in the file, not its slot, so section records must pass
    // their file index.
    descramble_buffer(record, kTextRecordBytes, static_cast<u8>(line & 0xFF));
    record[kTextRecordBytes - 1] = 0;
}

// The first line of a phrase and the line after the last one its parts may
// use; -1 when not found.
i32 find_line(u8 mode, u16 key1, u8 key2, u32* end) {
    // Bank 0 matches id / 100 against key1 and the tens digit against key2, so id 3001 is phrase
    // (30, 0). A phrase's parts may run up to the last resident line.
    if (mode == 0) {
        u32 resident = text_group_start[1];
        for (u32 i = 0; i < text_line_count && i < resident; ++i) {
            i32 id = text_line_ids[i];
            if (id >= kFirstRoomId) break;
            if (id / 100 == key1 && (id / 10) % 10 == key2) {
                *end = resident;
                return static_cast<i32>(i);
            }
        }
        return -1;
    }
    if (mode == 1) {
        u32 last = text_section_first + text_section_lines;
        for (u32 i = text_section_first; i < last; ++i) {
            i32 id = text_line_ids[i];
            // In bank 1, id 12345670 gives key1 (12345 % 100) = 45 and key2 (1234567 % 100) = 67.
            if ((id / 1000) % 100 == key1 && (id / 10) % 100 == key2) {
                *end = last;
                return static_cast<i32>(i);
            }
        }
    }
    return -1;
}

// What is wrong with the ids just read, or null. Fills text_group_start.
const char* check_ids() {
    std::memset(text_group_start, 0, sizeof text_group_start);
    i32 previous_group = 0;
    bool has_group_1 = false;
    for (u32 i = 0; i < text_line_count; ++i) {
        i32 id = text_line_ids[i];
        if (id < 0) return "a line id is negative";
        if (i > 0 && id <= text_line_ids[i - 1]) return "the line ids are not ascending";
        i32 group = group_of(id);
        if (group > 9) return "a line id lies in a group above 9";
        // Only a rise in group records a start, so any group with no lines keeps start 0.
        if (group > previous_group) text_group_start[group] = static_cast<u16>(i);
        previous_group = group;
        if (group == 1) has_group_1 = true;
    }
    if (!has_group_1) return "the table holds no line of group 1";
    // The resident lines and the largest section must fit the text slots.
    u32 largest = 0, run = 0;
    for (u32 i = text_group_start[1]; i < text_line_count; ++i) {
        // run counts consecutive lines of one section and restarts at 1 when the section changes.
        run = (i > text_group_start[1] && section_of(text_line_ids[i]) == section_of(text_line_ids[i - 1])) ? run + 1 : 1;
        if (run > largest) largest = run;
    }
    // For example, 300 resident lines and a 1200-line section need 1500 slots, so the table is
    // refused.
    if (text_group_start[1] + largest > kTextRecordSlots) return "the resident lines and a section exceed 1400 slots";
    return nullptr;
}

const char* read_table(FILE* f) {
    if (std::fseek(f, 0, SEEK_END) != 0) return "the file cannot be measured";
    long size = std::ftell(f);
    std::rewind(f);
    u8 head[4];
    if (size < 4 || std::fread(head, 1, 4, f) != 4) return "the file is shorter than its line count";
    u32 count = le::Reader(head, sizeof head).u32_at(0);
    if (count > kMaxTextLines) return "the line count is above 11500";
    text_line_count = count;
    // Static, so the 46000-byte buffer stays off the stack.
    static u8 ids[kMaxTextLines * 4];
    if (std::fread(ids, 4, count, f) != count) return "the file is shorter than its line ids";
    le::Reader id_bytes(ids, 4 * count);
    for (u32 i = 0; i < count; ++i) text_line_ids[i] = id_bytes.i32_at(4 * i);
    // Widened to u64 so that a large count cannot overflow the comparison. This check also makes
    // every later section read lie inside the file.
    if (static_cast<u64>(size) < records_offset(count)) return "the file is shorter than its records";
    if (const char* damage = check_ids()) return damage;
    u32 resident = text_group_start[1];
    // The file position is now records_offset(0), so the resident records land in slots 0 onward.
    if (std::fread(text_records, kTextRecordBytes, resident, f) != resident) return "the resident records cannot be read";
    for (u32 i = 0; i < resident; ++i) descramble_record(text_records[i], i);
    return nullptr;
}

}  // namespace

bool load_phrase_table() {
    // Cleared first, so any failure leaves an empty table in which every lookup finds nothing.
    text_line_count = 0;
    text_section_first = 0;
    text_section_lines = 0;
    std::memset(text_group_start, 0, sizeof text_group_start);
    FILE* f = open_data_file("RESOURCE.003", "rb");
    if (!f) {
        trace_line("RESOURCE.003 is missing");
        return false;
    }
    const char* damage = read_table(f);
    std::fclose(f);
    if (!damage) {
        // This must follow read_table, because the lookup needs the resident ids. Only the text
        // slot is required; the voice and parts may come back as none.
        placeholder_text_slot = find_phrase_text(0, 30, 0);
        placeholder_voice = find_phrase_voice(0, 30, 0);
        placeholder_parts = count_phrase_parts(0, 30, 0);
        if (placeholder_text_slot == kNoPhrase) damage = "the table lacks phrase 30, variant 0";
    }
    if (damage) {
        trace_line("RESOURCE.003 is damaged: %s", damage);
        text_line_count = 0;
        std::memset(text_group_start, 0, sizeof text_group_start);
        return false;
    }
    return true;
}

void load_text_section(u16 room_id) {
    // Cleared first, so a room whose lines are absent or unreadable has an empty bank 1.
    text_section_lines = 0;
    text_section_first = 0;
    // Room 5120 gives section 512 and group 5. Any room id of 10000 or more gives a group of 10 or
    // above and loads nothing.
    i32 section = room_id / 10;
    u32 group = static_cast<u32>(section / 100);
    if (group >= 10 || text_line_count == 0) return;
    u32 i = text_group_start[group];
    while (i < text_line_count && section_of(text_line_ids[i]) != section) ++i;
    if (i >= text_line_count) return;  // the section has no line
    u32 count = 0;
    while (i + count < text_line_count && section_of(text_line_ids[i + count]) == section) ++count;
    u32 first_slot = text_group_start[1];
    // Caps the read so it stays within the text slots above the resident ones.
    if (first_slot + count > kTextRecordSlots) count = kTextRecordSlots - first_slot;

    FILE* f = open_data_file("RESOURCE.003", "rb");
    if (!f) return;
    bool read = std::fseek(f, static_cast<long>(records_offset(i)), SEEK_SET) == 0 &&
                std::fread(text_records[first_slot], kTextRecordBytes, count, f) == count;
    std::fclose(f);
    if (!read) {
        trace_line("RESOURCE.003: the lines of section %d cannot be read; the room has no texts", section);
        return;
    }
    // Each record is descrambled with its file line index i + k, matching the key used for the
    // resident records.
    for (u32 k = 0; k < count; ++k) descramble_record(text_records[first_slot + k], i + k);
    text_section_first = static_cast<u16>(i);
    text_section_lines = static_cast<u16>(count);
}

u16 find_phrase_text(u8 mode, u16 key1, u8 key2) {
    u32 end = 0;
    i32 line = find_line(mode, key1, key2, &end);
    if (line < 0) return kNoPhrase;
    if (mode == 0) return static_cast<u16>(line);
    return static_cast<u16>(text_group_start[1] + (line - text_section_first));
}

u16 find_phrase_voice(u8 mode, u16 key1, u8 key2) {
    u32 end = 0;
    i32 line = find_line(mode, key1, key2, &end);
    if (line < 0 || !lipsync_available) return kNoPhrase;
    // The lipsync table holds one 7-byte record per line index. A nonzero first u32 marks a voiced
    // line.
    le::Reader record(lipsync_table + kLipsyncRecordBytes * static_cast<u32>(line), kLipsyncRecordBytes);
    return record.u32_at(0) != 0 ? static_cast<u16>(line) : kNoPhrase;
}

u8 count_phrase_parts(u8 mode, u16 key1, u8 key2) {
    u32 end = 0;
    i32 line = find_line(mode, key1, key2, &end);
    if (line < 0) return 0;
    i32 phrase = text_line_ids[line] / 10;
    u32 parts = 1;
    while (static_cast<u32>(line) + parts < end && text_line_ids[line + parts] / 10 == phrase) ++parts;
    return static_cast<u8>(parts);
}
