// Writers of the phrase table RESOURCE.003 (u32 line count, i32 ids in
// ascending order, 401-byte text records stored scrambled) and of the voice
// and lip-sync table RESOURCE.004 (11500 records of 7 bytes, then the mouth
// codes).
#pragma once

#include <string>
#include <vector>

#include "tools/forge/bytes.h"

namespace forge {

constexpr u32 kPhraseRecordBytes = 401;

struct PhraseLine {
    i32 id;
    std::string text;  // code page 1252, at most 400 bytes
};

// Sorts the lines by id; record i is scrambled with the low byte of i.
Bytes build_phrase_table(std::vector<PhraseLine> lines);
// A few placeholder lines: global phrase 30 (the stand-in for missing
// phrases) and a line of the first chapter's first room.
std::vector<PhraseLine> placeholder_phrases();

// The demo data's phrases: global phrase 30, the demo room's global lines
// (key1 below, key2 0), a global phrase of three parts, the demo room's
// section (8100: line 1/0 of two parts) and the placeholder lines of the
// first chapter's first room. German, code page 1252.
constexpr u16 kDemoTakeBoxPhrase = 8101;     // needs three subtitle lines
constexpr u16 kDemoFigureLookPhrase = 8102;  // too long for three lines
constexpr u16 kDemoMissingPhrase = 8103;     // not in the table
constexpr u16 kDemoPassageLookPhrase = 8104;  // its voice entry is below 500 bytes
constexpr u16 kDemoDoorLookPhrase = 8105;    // no voice
constexpr u16 kDemoThreePartPhrase = 8106;
std::vector<PhraseLine> demo_phrases();
// The index of a line id in the sorted table of these lines.
u32 phrase_line_index(std::vector<PhraseLine> lines, i32 id);

struct LipsyncLine {
    u32 line;               // the line's index in RESOURCE.003
    std::vector<u8> mouth;  // one mouth code a 50 ms step; none: voiced without a track
    std::vector<u8> second; // empty, or a second track as long as the first
};
// Lines not listed have no voice (offset 0).
Bytes build_lipsync_file(const std::vector<LipsyncLine>& lines);
// RESOURCE.004 of the demo: every line of demo_phrases() voiced except the
// door's look, the room line 1/0's first part with a mouth and an eye track.
Bytes demo_lipsync_file();

}  // namespace forge
