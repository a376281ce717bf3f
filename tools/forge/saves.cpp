/*
 * Builds saved-game files byte by byte. save_state_bytes starts from a zero-filled fixed prefix,
 * writes a few fields at absolute offsets, then appends a variable tail: the sound record, story
 * state, particles, footprints, the chapter block, the help fields and the pixel layout byte.
 * save_file_bytes puts a thumbnail, a 140-byte title and a byte 1 in front of that state.
 * write_saves writes saves 1..count and then the index, and stops at the first failed write. The
 * parity of k picks the room, position, thumbnail format and chapter block, and k % 3 picks
 * footprints.
 */
#include "tools/forge/saves.h"

#include <cstdio>
#include <cstring>

namespace forge {

namespace {

// The fixed part of the state. Everything appended later starts at offset 113255, so the tail has
// no fixed offsets of its own.
constexpr u32 kPrefixBytes = 113255;
// 204 x 120 pixels of 2 bytes is 48960 bytes; with the 140-byte title and the byte after it, the
// state starts at 49101.
constexpr u32 kThumbWidth = 204, kThumbHeight = 120;

// Overwrites two bytes in place, low byte first, without growing the buffer, so `at + 1` must
// already lie inside it.
void put_at_u16(Bytes& b, u32 at, u16 v) {
    b[at] = static_cast<u8>(v);
    b[at + 1] = static_cast<u8>(v >> 8);
}

// A WalkStep standing at (x, y) facing `facing`, scale 1:1.
void put_standing_step(Bytes& b, u32 at, u16 x, u16 y, u8 facing) {
    // Only the facing, x, y and scale fields are set; every other byte of the step stays zero from
    // the prefix fill.
    b[at + 1] = facing;
    put_at_u16(b, at + 3, x);
    put_at_u16(b, at + 5, y);
    put_at_u16(b, at + 29, 455);  // zone, facing, frame, x, y, 8 box words, erase width, height, width: scale
}

// memcpy copies the float's raw bit pattern into a u32 without an aliasing cast.
void put_f32(Bytes& b, f32 v) {
    u32 bits;
    std::memcpy(&bits, &v, 4);
    put_u32(b, bits);
}

// The sound record of a fresh start, but music channel 0 (the current one)
// holding entry 3 paused at 500 ms.
Bytes sound_record() {
    // The order of the put calls is the layout: inserting or reordering a field shifts everything
    // after it, including the story state and footprints that save_state_bytes appends next.
    Bytes b;
    put_f32(b, 1.0f);  // master volume
    put_u32(b, 0);     // not paused
    put_u8(b, 0);      // current music channel
    put_u8(b, 255);    // previous: none
    // Channel 0 holds entry 3; the other three get 0xFFFFFFFF.
    for (int c = 0; c < 4; ++c) put_u32(b, c == 0 ? 3u : 0xFFFFFFFFu);
    put_u16(b, 0);  // ambience countdown
    put_u16(b, 0);  // room sound countdown
    for (int c = 0; c < 4; ++c) {
        put_u32(b, c == 0 ? 8u : 0xFFFFFFFFu);  // status: paused / no stream
        put_u32(b, c == 0 ? 1u : 0u);            // loops
        put_u32(b, c == 0 ? 500u : 0u);          // position ms
        put_f32(b, 1.0f);                        // volume
        put_f32(b, 0.0f);                        // fade end
        put_u32(b, 0);                           // fade remaining
        put_u32(b, 0);                           // close at the end
    }
    put_u8(b, 255);
    put_u8(b, 255);
    for (int c = 0; c < 4; ++c) put_u32(b, 0xFFFFFFFFu);
    for (int c = 0; c < 4; ++c) {
        put_u32(b, 0xFFFFFFFFu);
        for (int i = 0; i < 2; ++i) put_u32(b, 0);
        put_f32(b, 1.0f);
        put_f32(b, 0.0f);
        put_f32(b, 0.0f);
        put_u32(b, 0);
        put_u32(b, 0);
    }
    for (int s = 0; s < 5; ++s) put_u32(b, 0xFFFFFFFFu);  // ui entries
    for (int s = 0; s < 5; ++s) put_u32(b, 0);            // from the G archive
    for (int s = 0; s < 5; ++s) {
        put_u32(b, 0xFFFFFFFFu);
        put_u32(b, 0);
        put_u32(b, 0);
        put_f32(b, 1.0f);
    }
    for (int v = 0; v < 10; ++v) put_u32(b, 0xFFFFFFFFu);  // effect entries
    for (int v = 0; v < 10; ++v) {
        put_u32(b, 0xFFFFFFFFu);
        put_u32(b, 0);
        put_u32(b, 0);
        put_f32(b, 1.0f);
        for (int i = 0; i < 3; ++i) put_f32(b, 0.0f);
    }
    put_f32(b, 1.0f);  // room sample volume
    for (int s = 0; s < 80; ++s) {
        put_u32(b, 0xFFFFFFFFu);
        put_u32(b, 0);
        for (int i = 0; i < 3; ++i) put_f32(b, 0.0f);
    }
    for (int c = 0; c < 2; ++c) put_u32(b, 0xFFFFFFFFu);  // voice entries
    for (int c = 0; c < 2; ++c) {
        put_u32(b, 0xFFFFFFFFu);
        put_u32(b, 0);
        put_f32(b, 1.0f);
        put_f32(b, 0.5f);
    }
    put_u32(b, 0);  // reverb off
    for (int i = 0; i < 3; ++i) put_f32(b, 0.0f);
    put_u8(b, 0);
    return b;
}

// Drops the low bits of each 8-bit component. 5-5-5 puts red at bit 10; 5-6-5 keeps 6 green bits
// and puts red at bit 11. White gives 0x7FFF and 0xFFFF respectively.
u16 rgb(u32 r, u32 g, u32 bl, bool is555) {
    return is555 ? static_cast<u16>((r >> 3) << 10 | (g >> 3) << 5 | bl >> 3)
                 : static_cast<u16>((r >> 3) << 11 | (g >> 2) << 5 | bl >> 3);
}

// Seven-segment digits: a b c d e f g.
constexpr u8 kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

// The background colour moves with k (k = 1 gives 93, 157, 111) and the digits are centred. For k
// = 12 the width is 2 * 52 - 12 = 92, so x0 = 56 and y0 = 20.
Bytes thumbnail(u32 k, bool is555) {
    std::vector<u16> px(kThumbWidth * kThumbHeight, rgb(40 + k * 53 % 200, 60 + k * 97 % 180, 80 + k * 31 % 160, is555));
    const u16 ink = rgb(255, 255, 255, is555);
    std::string digits = std::to_string(k);
    const int w = 40, h = 80, t = 8, gap = 12;
    int total = static_cast<int>(digits.size()) * (w + gap) - gap;
    int x0 = (static_cast<int>(kThumbWidth) - total) / 2, y0 = (static_cast<int>(kThumbHeight) - h) / 2;
    // Clips each pixel to the thumbnail, so a segment can never write outside px.
    auto fill = [&](int x, int y, int fw, int fh) {
        for (int yy = y; yy < y + fh; ++yy)
            for (int xx = x; xx < x + fw; ++xx)
                if (xx >= 0 && yy >= 0 && xx < static_cast<int>(kThumbWidth) && yy < static_cast<int>(kThumbHeight))
                    px[yy * kThumbWidth + xx] = ink;
    };
    // Bit 0x01 is the top bar, 0x02 and 0x04 the right halves, 0x08 the bottom bar, 0x10 and 0x20
    // the left halves, and 0x40 the middle bar centred on h / 2.
    for (size_t i = 0; i < digits.size(); ++i) {
        u8 s = kSegments[digits[i] - '0'];
        int x = x0 + static_cast<int>(i) * (w + gap), y = y0;
        if (s & 0x01) fill(x, y, w, t);
        if (s & 0x02) fill(x + w - t, y, t, h / 2);
        if (s & 0x04) fill(x + w - t, y + h / 2, t, h / 2);
        if (s & 0x08) fill(x, y + h - t, w, t);
        if (s & 0x10) fill(x, y + h / 2, t, h / 2);
        if (s & 0x20) fill(x, y, t, h / 2);
        if (s & 0x40) fill(x, y + h / 2 - t / 2, w, t);
    }
    Bytes b;
    for (u16 v : px) put_u16(b, v);
    return b;
}

}  // namespace

Bytes save_state_bytes(u32 k) {
    // Odd k stands in room 1100 at (942, 546); even k stands in room 8100 at (200, 520).
    const bool odd = k % 2 == 1;
    const u16 room = odd ? 1100 : 8100;
    Bytes b(kPrefixBytes, 0);
    put_at_u16(b, 410, room);
    const u16 x = odd ? 942 : 200, y = odd ? 546 : 520;
    put_standing_step(b, 70427, x, y, 4);  // player_step
    // Gets the same position as player_step, so the walk target is where the player already
    // stands.
    put_standing_step(b, 70462, x, y, 4);  // walk_target
    b[70517] = 15;                         // mouth periods
    b[70518] = 15;
    // Slots 1 and 2 hold objects 1 and 2, matching inventory_count 2; slot 0 stays zero.
    b[72525 + 1] = 1;  // inventory_slots
    b[72525 + 2] = 2;
    b[72606 + 1] = 1;  // object_slot
    b[72606 + 2] = 2;
    b[72769] = 2;      // inventory_count
    b[88965] = 10;     // status colour
    b[97254] = 255;    // no light zone tinted yet
    // From here on the data is appended after the 113255-byte prefix.
    put_bytes(b, sound_record());
    for (int i = 0; i < 25; ++i) put_u8(b, 0);  // object_story_state
    put_u16(b, 0);                              // no particle groups
    // k = 3, 6, 9, ... get footprints: a flag 1, then two rings, each a u16 0xFFFF, a u16 0 and
    // 800 or 60 zero bytes. All other k get a single 0 byte.
    if (k % 3 == 0) {
        put_u8(b, 1);  // footprints on, both rings empty
        put_u16(b, 0xFFFF);
        put_u16(b, 0);
        for (int i = 0; i < 800; ++i) put_u8(b, 0);
        put_u16(b, 0xFFFF);
        put_u16(b, 0);
        for (int i = 0; i < 60; ++i) put_u8(b, 0);
    } else {
        put_u8(b, 0);
    }
    if (odd)
        for (int i = 0; i < 194; ++i) put_u8(b, 0);  // chapter A's block
    for (int i = 0; i < 33; ++i) put_u8(b, 0);      // the help fields
    // 0 for odd k and 1 for even k, matching save_file_bytes: 5-6-5 thumbnails for odd k, 5-5-5
    // for even.
    put_u8(b, odd ? 0 : 1);                         // the pixel layout
    return b;
}

Bytes save_file_bytes(u32 k) {
    const bool odd = k % 2 == 1;
    Bytes b = thumbnail(k, !odd);
    // Zero-padded to 140 bytes; for k up to 999 the text is at most 14 bytes.
    Bytes title(140, 0);
    std::string text = "SPIELSTAND " + std::to_string(k);
    std::memcpy(title.data(), text.data(), text.size());
    put_bytes(b, title);
    put_u8(b, 1);
    put_bytes(b, save_state_bytes(k));
    return b;
}

// A u16 count, 1000 flag bytes, then 1000 u16 numbers: 3002 bytes in all. Entry n gets flag 1 and
// number n for 1 <= n <= count; entry 0 and entries above count get 0.
Bytes save_index_bytes(u32 count) {
    Bytes b;
    put_u16(b, static_cast<u16>(count));
    for (u32 n = 0; n < 1000; ++n) put_u8(b, n >= 1 && n <= count ? 1 : 0);
    for (u32 k = 0; k < 1000; ++k) put_u16(b, k >= 1 && k <= count ? static_cast<u16>(k) : 0);
    return b;
}

bool write_saves(const std::string& dir, u32 count, std::string* error) {
    // Keeps names at three digits and within the index's 1000 entries, where entry 0 is unused.
    if (count < 1 || count > 999) {
        *error = "the number of saves must be 1-999";
        return false;
    }
    for (u32 k = 1; k <= count; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "/SAVEGAME/SAVEGAME.%03u", k);
        if (!write_file(dir + name, save_file_bytes(k))) {
            *error = "cannot write " + dir + name;
            return false;
        }
    }
    // Written only after every save file has been written; an earlier failure returns without
    // writing the index.
    if (!write_file(dir + "/SAVEGAME/SAVEGAME.ZOZ", save_index_bytes(count))) {
        *error = "cannot write the index in " + dir;
        return false;
    }
    return true;
}

}  // namespace forge
