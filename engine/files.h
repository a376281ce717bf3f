// Data file access: every data file is opened by its plain name, and the
// folder is chosen from the name. Also the phrase table's text descrambler.
#pragma once

#include <cstdio>

#include "platform/platform.h"
#include "platform/types.h"

extern const char* const data_folders[4];

// The folder prefix ("RESOURCE\\", ...) that a plain file name opens in.
const char* data_folder_for(const char* name);

// Opens a data file by its plain name. A missing file outside the save
// folder shows "ERROR: File not found" with the path; a missing save file
// returns none silently.
FILE* open_data_file(const char* name, const char* mode);

// Restores text stored scrambled: each byte XOR the previous stored byte,
// the first one XOR the seed.
void descramble_buffer(u8* buffer, u32 length, u8 seed);
// The inverse, for the writers of such files.
void scramble_buffer(u8* buffer, u32 length, u8 seed);

// Copies the part of path after its last backslash (or the whole path) into
// out, which holds out_size bytes.
void file_name_of_path(const char* path, char* out, u32 out_size);

// Shows a message box the way the game does it: over the full-screen
// display, with the system pointer shown while it is open.
void show_message_box(const char* text, const char* caption, plat::Icon icon);
