// A chapter's story variables: the bytes and words its rooms keep, listed
// once so that a fresh start of the chapter can set each to its start value.
#pragma once

#include "platform/types.h"

struct StoryVariable {
    void* address;
    u8 width;   // 1, 2 or 4 bytes
    u32 start;  // the value a fresh start gives it
};
struct StoryVariables {
    const StoryVariable* entries;
    u32 count;
};

// Each variable of the table to its start value; a width other than 1, 2 or
// 4 is left alone.
void reset_story_variables(const StoryVariables& table);
