// A chapter's story variables: every value its rooms keep between rooms and
// in a saved game, listed once in a constant table. The table gives each
// variable its place in the chapter's block of a saved game (little-endian,
// element by element; bytes no row covers are 0) and lets a fresh start of
// the chapter set each to its start value.
#pragma once

#include <cstddef>

#include "platform/types.h"

struct StoryVariable {
    const char* name;
    void* address;
    u8 width;       // bytes of one element: 1, 2 or 4
    u16 count;      // elements (1 for a scalar)
    u16 offset;     // the first byte in the chapter's block
    u32 start = 0;  // every element's start value
};
struct StoryVariables {
    const StoryVariable* entries;
    u32 count;
    u16 block_size;  // the chapter's block in a saved game
};

// A row whose width and count come from the variable's declared type, so the
// two can never disagree: a scalar, or an array of u8, u16 or u32 (signed
// types too).
template <typename T>
constexpr StoryVariable story_row(const char* name, T& variable, u16 offset, u32 start = 0) {
    static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4, "story variables are 1, 2 or 4 bytes wide");
    return StoryVariable{name, &variable, static_cast<u8>(sizeof(T)), 1, offset, start};
}
template <typename T, std::size_t N>
constexpr StoryVariable story_row(const char* name, T (&variable)[N], u16 offset, u32 start = 0) {
    static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4, "story variables are 1, 2 or 4 bytes wide");
    static_assert(N <= 65535, "too many elements for one row");
    return StoryVariable{name, variable, static_cast<u8>(sizeof(T)), static_cast<u16>(N), offset, start};
}

// For a compile-time check beside each chapter's table: every row has a
// width of 1, 2 or 4 and at least one element, lies inside the block, and
// no two rows share a byte. A chapter that does not fit stops the build:
//   static_assert(story_rows_fit(kRows, 194));
template <std::size_t N>
constexpr bool story_rows_fit(const StoryVariable (&rows)[N], u16 block_size) {
    for (std::size_t i = 0; i < N; ++i) {
        const StoryVariable& r = rows[i];
        if (r.width != 1 && r.width != 2 && r.width != 4) return false;
        if (r.count == 0 || !r.address) return false;
        u32 end = static_cast<u32>(r.offset) + static_cast<u32>(r.width) * r.count;
        if (end > block_size) return false;
        for (std::size_t j = 0; j < i; ++j) {
            const StoryVariable& o = rows[j];
            u32 o_end = static_cast<u32>(o.offset) + static_cast<u32>(o.width) * o.count;
            if (r.offset < o_end && o.offset < end) return false;
        }
    }
    return true;
}

// Each variable of the table to its start value; a width other than 1, 2 or
// 4 is left alone.
void reset_story_variables(const StoryVariables& table);
// Each variable of the table to 0 (what a block of zeros unpacks to).
void clear_story_variables(const StoryVariables& table);
// The block from the variables: every row at its offset, the rest 0. Rows
// that would reach past `size` bytes are left out.
void pack_story_variables(const StoryVariables& table, u8* block, u32 size);
// The variables from a block of `size` bytes; rows past it are left alone.
void unpack_story_variables(const StoryVariables& table, const u8* block, u32 size);
