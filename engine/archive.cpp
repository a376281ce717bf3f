#include "engine/archive.h"

u8 installed_chapter;
u8 chapters_reached;
u8 music_enabled = 1;
u8 subtitle_setting = 1;
u8 antialias_enabled = 1;
u8 hires_details_enabled;
u8 sound_3d_enabled = 1;
u8 volume_setting = 100;
u8 brightness_setting = 50;
u8 hires_possible;
u8 player_outfit = 255;
u8 player_variant = 255;
u8 player_sprite_mode = 255;
u8 last_sprite_set = 255;
u8 lipsync_available;
FILE* lipsync_file;

// STAND-IN until the main archive reader is built: the head is not read yet.
int read_archive_head() { return 1; }

// STAND-IN until the main archive reader is built.
void load_chapter_pictures(u8) {}

void close_lipsync_file() {
    if (lipsync_available && lipsync_file) std::fclose(lipsync_file);
    lipsync_file = nullptr;
    lipsync_available = 0;
}
