// The phrase table RESOURCE.003: every text a character speaks or a menu of
// lines shows. The ids and the global phrases stay resident from start-up;
// each room loads its own section of lines next to them. A phrase is asked
// for by bank (0 global, 1 the loaded section) and two keys, and comes back
// as a text slot, a voice number (its line index) and a part count.
#pragma once

#include "platform/types.h"

constexpr u32 kMaxTextLines = 11500;
constexpr u32 kTextRecordSlots = 1400;
constexpr u32 kTextRecordBytes = 401;  // 400 characters and the terminator
constexpr u32 kTextGroups = 16;
// The record beyond the table's slots that holds the text shown for a
// missing phrase, so that no line of the table is ever overwritten.
constexpr u16 kNotFoundTextSlot = kTextRecordSlots;
constexpr u16 kNoPhrase = 65535;

extern u32 text_line_count;
extern i32 text_line_ids[kMaxTextLines];
// First line index of each group (id / 10000000); [1] is the number of
// resident lines and the first slot of the loaded section.
extern u16 text_group_start[kTextGroups];
extern u8 text_records[kTextRecordSlots + 1][kTextRecordBytes];
// First line index of the loaded section, and how many of its lines are
// loaded (0: bank 1 is empty).
extern u16 text_section_first;
extern u16 text_section_lines;
// Global phrase (30, 0): where missing phrases are shown, and the voice
// played for lines that have none.
extern u16 placeholder_text_slot;
extern u16 placeholder_voice;
extern u8 placeholder_parts;

// Reads the ids and the resident records and looks up the placeholder. False
// (with a trace line naming the damage) when the file is missing or damaged;
// start-up then ends with error 9.
bool load_phrase_table();
// Loads the lines of the section room_id / 10 (bank 1, the room's texts).
void load_text_section(u16 room_id);

// Text slot of a phrase's first part; kNoPhrase when not found or the bank is
// neither 0 nor 1.
u16 find_phrase_text(u8 mode, u16 key1, u8 key2);
// Its line index when the line has a voice, else kNoPhrase.
u16 find_phrase_voice(u8 mode, u16 key1, u8 key2);
// Its number of parts (1-10), 0 when not found.
u8 count_phrase_parts(u8 mode, u16 key1, u8 key2);
