/*
 * Holds the help scene's remembered fields as globals, zero at program start, and
 * clear_help_fields resets each one to 0.
 */
#include "interludes/help_fields.h"

#include <cstring>

u32 help_intro_forced;
u8 help_visit_count;
u8 help_tip_index;
u8 help_chapter_seen[kHelpChapters];
u32 help_code;
u8 hint_given[kHelpHints];

void clear_help_fields() {
    help_intro_forced = 0;
    help_visit_count = 0;
    help_tip_index = 0;
    std::memset(help_chapter_seen, 0, sizeof help_chapter_seen);
    help_code = 0;
    std::memset(hint_given, 0, sizeof hint_given);
}
