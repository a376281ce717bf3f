// The save index and save files: SAVEGAME\SAVEGAME.ZOZ, the list of saves in
// the order the player sees them and the state of every save number, and
// one file SAVEGAME.nnn per save: thumbnail, title, chapter byte and the
// packed game state. Both are written beside the real name as .TMP and
// renamed over it, so a failed write never loses a save.
#pragma once

#include <cstdio>

#include "platform/types.h"

constexpr int kSaveNumbers = 1000;      // numbers 1-999; 0 is never used
constexpr u16 kMostSaves = 999;
constexpr u32 kSaveIndexBytes = 3002;
constexpr u32 kThumbnailPixels = 204 * 120;  // 24480, in the display's 16-bit layout
constexpr u32 kSaveThumbnailBytes = kThumbnailPixels * 2;  // 48960
constexpr u32 kSaveTitleBytes = 140;
constexpr u32 kSaveChapterOffset = kSaveThumbnailBytes + kSaveTitleBytes;  // 49100
constexpr u32 kSaveStateOffset = kSaveChapterOffset + 1;               // 49101

// Save number states.
constexpr u8 kSaveFree = 0;     // never used
constexpr u8 kSaveUsed = 1;
constexpr u8 kSaveDeleted = 2;  // may be reused; its file may still exist

extern u16 save_count;
extern u8 slot_states[kSaveNumbers];
extern u16 save_numbers[kSaveNumbers];  // element k: the number of list position k (1..save_count)
// "SAVEGAME.nnn" for the number last named.
extern char save_file_name[13];
// The title being edited, and the picture of the current game.
extern char save_title[kSaveTitleBytes];
extern u16 save_thumbnail[kThumbnailPixels];

// Makes the SAVEGAME folder when it is missing, deletes unfinished writes
// (*.TMP) there and reads the index; a lost index is rebuilt from the save
// files on the disk, a damaged one repaired in memory.
void read_save_index();
// Builds save_file_name for number n (1-999).
void build_save_file_name(u16 n);

// The save write: save_count was raised for the new entry. Chooses the
// number, packs the game and writes the save and the index. False when it
// refused or failed; then no file changed and the index in memory is as
// before, except save_count, which the caller lowers as after a cancel.
bool write_new_save();
// Deletes list entry `list_index` (0-based) from the index and writes it;
// false (the index as before) when the write failed.
bool delete_save_entry(u16 list_index);
// Loads the save of list entry `list_index`: false, with nothing of the
// running game changed, when it is missing, unusable or damaged.
bool load_game(u16 list_index);
// Why the last load was refused: the file and the reason.
extern char load_refusal[256];

// What the dialogs show of a list entry; false when it is unusable.
struct SaveEntry {
    u16 thumbnail[kThumbnailPixels];  // converted to the display's layout
    char title[kSaveTitleBytes];
    u8 chapter;
    u8 pixel_flag;  // the file's last byte: 1 stored as 5-5-5
};
bool read_save_entry(u16 list_index, SaveEntry* out);

// The pixel layout of the restored state's pictures made the display's.
void convert_tinted_pixels_to_555();
void convert_tinted_pixels_to_565();
void convert_thumbnail_to_555(u16* pixels);
void convert_thumbnail_to_565(u16* pixels);

// The write every save and index byte goes through; tests replace it to
// make the disk refuse.
extern size_t (*save_bytes_write)(const void* bytes, size_t size, size_t count, FILE* file);
// The chapter (1-6) whose state a room id's saved game belongs to, for the
// reset before a state without a chapter block; 0 for none. The spine
// installs it at start-up; null: room_id / 1000 as the chapters number it.
extern u8 (*save_room_chapter)(u16 id);
