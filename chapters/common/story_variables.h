// A chapter's story variables: every value its rooms keep between rooms and
// in a saved game, listed once in a constant table. The table gives each
// variable its place in the chapter's block of a saved game (little-endian,
// element by element; bytes no row covers are 0) and lets a fresh start of
// the chapter set each to its start value.
#pragma once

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

// Each variable of the table to its start value; a width other than 1, 2 or
// 4 is left alone.
void reset_story_variables(const StoryVariables& table);
// The block from the variables: every row at its offset, the rest 0. Rows
// that would reach past `size` bytes are left out.
void pack_story_variables(const StoryVariables& table, u8* block, u32 size);
// The variables from a block of `size` bytes; rows past it are left alone.
void unpack_story_variables(const StoryVariables& table, const u8* block, u32 size);
