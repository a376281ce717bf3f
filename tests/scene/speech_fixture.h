// The speech tests' data: a small phrase table with global phrases, three
// room sections (the last at the table's end), their voices and lip-sync
// records, and a block font whose widths are easy to add up.
#pragma once

#include <string>

#include "tests/support/support.h"
#include "tools/forge/phrases.h"

namespace test {

// Line indexes of the table (also the voice numbers).
enum SpeechLine : u16 {
    LINE_ONE_PART = 0,        // global (1, 0): one part, voiced
    LINE_THREE_PARTS = 1,     // global (5, 0): three parts, voiced (1-3)
    LINE_NO_VOICE = 4,        // global (7, 0): two parts, lip-sync offset 0
    LINE_SHORT_VOICE = 6,     // global (8, 0): a voice entry below 500 bytes
    LINE_PLACEHOLDER = 7,     // global (30, 0)
    LINE_ROOM_1100_ZERO = 8,  // room 1100 (0, 0): no voice
    LINE_ROOM_1100_ONE = 9,   // room 1100 (1, 0): two parts, the first with a recorded track and eyes
    LINE_ROOM_1110_ONE = 11,  // room 1110 (1, 0)
    LINE_ROOM_8100_ONE = 12,  // room 8100 (1, 0): the table's last line
    SPEECH_LINES = 13,
};
// The recorded tracks of LINE_ROOM_1100_ONE.
extern const std::vector<u8> kRecordedMouth;
extern const std::vector<u8> kRecordedEyes;

std::vector<forge::PhraseLine> speech_phrase_lines();
forge::Bytes speech_lipsync_file();

// Every glyph of both fonts a 12 x 10 block at row 2: coverage 8 in its first
// and last column, 16 between. Kerned, a word of k letters is 10 k + 2 wide.
void load_block_font();

// Opens RESOURCE.004 below the data root as start-up does.
void open_lipsync(const std::string& data_root);

class SpeechTest : public HeadlessTest {
   protected:
    // The table and RESOURCE.004 written and read, the voice archive started
    // (entry n for line n, a second of tone; the short entry below 500
    // bytes), the block font, 5-6-5, subtitles and voice on.
    void SetUp() override;
    void TearDown() override;
    // The text of a subtitle line of a slot.
    static std::string line_text(u8 slot, int line);
    // Bytes of the trace file so far.
    std::string trace() const;
};

}  // namespace test
