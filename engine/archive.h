// The main archive RESOURCE.000 and the character sprite files.
#pragma once

#include <cstdio>

#include "platform/types.h"

// The archive head: install state and the user's options (bytes 1-10).
extern u8 installed_chapter;      // chapter on the hard disk of a partial install, 0 none
extern u8 chapters_reached;       // highest chapter reached, 7 after the end
extern u8 music_enabled;          // 0: music streams at volume 0
extern u8 subtitle_setting;       // 0: voice only
extern u8 antialias_enabled;      // smooth player drawing
extern u8 hires_details_enabled;  // high-colour graphics; 255 = never chosen
extern u8 sound_3d_enabled;       // reverb, occlusion, rate changes
extern u8 volume_setting;         // 0-100
extern u8 brightness_setting;     // 0-100
extern u8 hires_possible;         // the display allows high-colour graphics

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
