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

struct LipsyncLine {
    u32 line;               // the line's index in RESOURCE.003
    std::vector<u8> mouth;  // one mouth code a 50 ms step; none: voiced without a track
    std::vector<u8> second; // empty, or a second track as long as the first
};
// Lines not listed have no voice (offset 0).
Bytes build_lipsync_file(const std::vector<LipsyncLine>& lines);

}  // namespace forge
