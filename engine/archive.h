// The main archive RESOURCE.000 and the character sprite files.
#pragma once

#include <cstdio>

#include "platform/types.h"

// Options from the archive head.
extern u8 brightness_setting;  // 0-100

// The character sprite loader's record of what is loaded (255 = nothing).
extern u8 player_outfit;
extern u8 player_variant;
extern u8 player_sprite_mode;
extern u8 last_sprite_set;

extern u8 lipsync_available;
extern FILE* lipsync_file;

// 1, or 0 after its message was shown.
int read_archive_head();
void load_chapter_pictures(u8 flag);
void close_lipsync_file();
