/*
 * Sets each listed variable to its start value, writing 1, 2 or 4 bytes by width and skipping
 * entries with a null address.
 */
#include "chapters/story_variables.h"

void reset_story_variables(const StoryVariables& table) {
    for (u32 i = 0; i < table.count; ++i) {
        const StoryVariable& v = table.entries[i];
        if (!v.address) continue;
        switch (v.width) {
            case 1: *static_cast<u8*>(v.address) = static_cast<u8>(v.start); break;
            case 2: *static_cast<u16*>(v.address) = static_cast<u16>(v.start); break;
            case 4: *static_cast<u32*>(v.address) = v.start; break;
            default: break;
        }
    }
}
