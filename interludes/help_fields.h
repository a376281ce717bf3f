// What the game-help scene remembers across visits and keeps in a saved
// game's tail: whether its introduction was forced, how often it was
// visited, the tip it showed last, which chapters it has seen, the code it
// works with and the hints it gave.
#pragma once

#include "platform/types.h"

constexpr int kHelpChapters = 7;  // by chapter 1-6; 0 unused
constexpr int kHelpHints = 13;

// STAND-IN until the help scene is built: plain data its code will use,
// zeroed by reset_help_scene_memory.
extern u32 help_intro_forced;
extern u8 help_visit_count;
extern u8 help_tip_index;
extern u8 help_chapter_seen[kHelpChapters];
extern u32 help_code;
extern u8 hint_given[kHelpHints];

// Every field above to 0.
void clear_help_fields();
