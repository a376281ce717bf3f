/*
 * Walks a chapter's table of story variables to reset, clear, pack or unpack them. element and
 * set_element read and write one element by its width, and fits decides whether a row may touch a
 * block. Packing writes each element little-endian at the row's offset, and unpacking reads the
 * same layout back. A block packed and then unpacked with one table therefore restores every row
 * that fits.
 */
#include "chapters/common/story_variables.h"

#include <cstring>

namespace {

// A width other than 1, 2 or 4 reads as 0, and set_element ignores it in the same way.
u32 element(const StoryVariable& v, u32 i) {
    switch (v.width) {
        case 1: return static_cast<const u8*>(v.address)[i];
        case 2: return static_cast<const u16*>(v.address)[i];
        case 4: return static_cast<const u32*>(v.address)[i];
        default: return 0;
    }
}

void set_element(const StoryVariable& v, u32 i, u32 value) {
    switch (v.width) {
        case 1: static_cast<u8*>(v.address)[i] = static_cast<u8>(value); break;
        case 2: static_cast<u16*>(v.address)[i] = static_cast<u16>(value); break;
        case 4: static_cast<u32*>(v.address)[i] = value; break;
        default: break;
    }
}

// The sum is taken in u32 so that offset plus width times count cannot wrap. Offset 190, width 2
// and count 3 end at byte 196, which is past a 194-byte block, so that row is skipped.
bool fits(const StoryVariable& v, u32 size) {
    return v.address && (v.width == 1 || v.width == 2 || v.width == 4) &&
           static_cast<u32>(v.offset) + static_cast<u32>(v.width) * v.count <= size;
}

}  // namespace

void reset_story_variables(const StoryVariables& table) {
    for (u32 i = 0; i < table.count; ++i) {
        const StoryVariable& v = table.entries[i];
        if (!v.address) continue;
        for (u32 e = 0; e < v.count; ++e) set_element(v, e, v.start);
    }
}

void clear_story_variables(const StoryVariables& table) {
    for (u32 i = 0; i < table.count; ++i) {
        const StoryVariable& v = table.entries[i];
        if (!v.address) continue;
        for (u32 e = 0; e < v.count; ++e) set_element(v, e, 0);
    }
}

void pack_story_variables(const StoryVariables& table, u8* block, u32 size) {
    std::memset(block, 0, size);
    for (u32 i = 0; i < table.count; ++i) {
        const StoryVariable& v = table.entries[i];
        if (!fits(v, size)) continue;
        u8* at = block + v.offset;
        for (u32 e = 0; e < v.count; ++e) {
            u32 value = element(v, e);
            for (u32 b = 0; b < v.width; ++b) *at++ = static_cast<u8>(value >> (8 * b));
        }
    }
}

void unpack_story_variables(const StoryVariables& table, const u8* block, u32 size) {
    for (u32 i = 0; i < table.count; ++i) {
        const StoryVariable& v = table.entries[i];
        if (!fits(v, size)) continue;
        const u8* at = block + v.offset;
        for (u32 e = 0; e < v.count; ++e) {
            u32 value = 0;
            for (u32 b = 0; b < v.width; ++b) value |= static_cast<u32>(*at++) << (8 * b);
            set_element(v, e, value);
        }
    }
}
