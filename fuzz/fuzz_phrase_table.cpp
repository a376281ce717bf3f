// The phrase table over arbitrary files: start-up's read and its checks, a
// section load, the lookups of every bank, and a phrase said from what was
// found (layout and mouth timeline included): nothing is read or written
// outside its buffer, and a damaged table is refused.
//
// Input (missing bytes read as 0):
//   0   u16 room id whose section is loaded
//   2   u16 key1
//   4   u8  key2
//   5   the file RESOURCE.003
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "fuzz/headless_root.h"
#include "engine/archive.h"
#include "platform/headless.h"
#include "platform/little_endian.h"
#include "platform/platform.h"
#include "scene/phrases.h"
#include "scene/speech.h"

namespace {

std::string data_root;

u8 u8_at(const uint8_t* data, size_t size, size_t at) { return le::Reader(data, size).u8_at(at); }
u16 u16_at(const uint8_t* data, size_t size, size_t at) { return le::Reader(data, size).u16_at(at); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    data_root = fuzz::start_headless_in_temp_folder("phrases");
    // A font of 6 x 8 blocks, so the layout has widths to work with.
    for (int font = 0; font < 2; ++font) {
        std::memset(glyph_pixels[font], 16, 48);
        for (u32 g = 0; g < kFontGlyphs; ++g) {
            u8* r = glyph_table[font] + g * kGlyphRecordBytes;
            r[4] = 2;
            r[5] = 8;
            r[6] = 6;
        }
    }
    subtitle_mode = 2;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    plat::headless::clear_message_boxes();
    std::string path = data_root + "/RESOURCE/RESOURCE.003";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) __builtin_trap();
    if (size > 5) std::fwrite(data + 5, 1, size - 5, f);
    std::fclose(f);
    u16 room = u16_at(data, size, 0), key1 = u16_at(data, size, 2);
    u8 key2 = u8_at(data, size, 4);
    if (!load_phrase_table()) {
        if (find_phrase_text(0, 30, 0) != kNoPhrase) __builtin_trap();
        return 0;
    }
    if (text_group_start[1] > kTextRecordSlots) __builtin_trap();
    load_text_section(room);
    for (u8 bank = 0; bank < 3; ++bank) {
        u16 text = find_phrase_text(bank, key1, key2);
        u8 parts = count_phrase_parts(bank, key1, key2);
        if (text != kNoPhrase && (text >= kTextRecordSlots || parts == 0 || parts > 10)) __builtin_trap();
        find_phrase_voice(bank, key1, key2);
    }
    // The first part and the next one (or the end of the phrase), on
    // either slot.
    u8 bank = key2 & 1;
    if (key2 & 2) {
        say_phrase_other_silent(bank, key1, key2);
        say_phrase_other_silent(2, 0, 0);
    } else {
        say_phrase(bank, key1, key2);
        say_phrase(2, 0, 0);
    }
    return 0;
}
