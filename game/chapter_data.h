// Making a chapter's data ready and recording how far the player got. On a
// partial installation only one chapter's resource and video files are kept
// in the game folder: changing chapter removes the installed chapter's files
// and copies the new chapter's files from the install source (the disc),
// behind a full-screen progress display drawn into the room picture.
#pragma once

#include "engine/game_state.h"
#include "game/chapter_files.h"
#include "platform/types.h"


// The folder the chapter files are copied from (--source); empty when none
// was given.
constexpr u32 kInstallSourcePathBytes = 1024;
extern char install_source_path[kInstallSourcePathBytes];

// The new chapter's files on the install source: their sizes, their share of
// the 100 progress steps and the bytes a step copies. Totals are 64-bit.
extern u64 install_total_bytes;
extern u8 install_file_count;
extern u64 install_file_sizes[kMaxChapterFiles];
extern u8 install_copy_weights[kMaxChapterFiles];
extern u64 install_block_sizes[kMaxChapterFiles];
// Set for each file this copy has put in place (so a failed copy removes
// only what it wrote).
extern u8 install_file_copied[kMaxChapterFiles];
// The installed chapter's files in the game folder, for deleting.
extern u64 install_freed_bytes;
extern u8 installed_file_count;
extern u64 installed_file_sizes[kMaxChapterFiles];
extern u8 install_delete_weights[kMaxChapterFiles];
// The bar's current step, 0-100.
extern u8 install_progress;

// The install screen in the sprite pool (items 264-268 of RESOURCE.000):
// byte offsets from sprite_pool of the bar frame set, the percent counter
// set, the panel set, the six 800 x 80 bar strips and the digit strip.
extern u32 install_bar_set;
extern u32 install_counter_set;
extern u32 install_panel_set;
extern u32 install_strips;
extern u32 install_digits;
// The digit strip's row in pixels: from item 268's size when that holds
// whole rows of at least the ten digits, else kInstallDigitStripWidth.
extern u32 install_digit_row_width;

// Geometry of the install screen (room picture coordinates).
constexpr int kInstallBarX = 112;
constexpr int kInstallBarRow = 206;
constexpr int kInstallBarWidth = 800;
constexpr int kInstallBarHeight = 80;
constexpr int kInstallDigitRow = 434;
constexpr int kInstallDigitHeight = 19;
// The digit strip holds '0' to '9' side by side, '1' 7 pixels wide and the
// others 11.
constexpr int kInstallDigitStripWidth = 9 * 11 + 7;
constexpr int kInstallNumberBandX = 217;
constexpr int kInstallNumberBandWidth = 590;
constexpr int kInstallNumberDigitsOffset = 110;
constexpr u32 kInstallScreenGap = 10000;

inline int install_digit_width(char digit) { return digit == '1' ? 7 : 11; }
// The digit's first column in the digit strip.
inline int install_digit_column(char digit) {
    int d = digit - '0';
    return d <= 1 ? d * 11 : 11 + 7 + (d - 2) * 11;
}

// 1 when the chapter's data is ready. 0 when it is not: after a failure (a
// message was shown; room_id is then 6000 and chapter_check_flag 0), or when
// the player quit (room_id 255) or loaded a game (chapter_check_flag set)
// from the menu of the no-space panel.
u8 prepare_chapter_data(u8 chapter);
void record_chapter_reached(u8 chapter);
void write_installed_chapter();

void measure_installed_chapter(u8 chapter);
// 0 as soon as one file cannot be opened on the install source.
u32 measure_source_chapter(u8 chapter);
void compute_delete_weights();
void compute_copy_weights();
// 1 when the disk has room; 0 when the player quit or loaded a game while
// the no-space panel was shown.
u32 check_disk_space(u8 chapter);
void delete_chapter_files(u8 chapter);
u32 copy_chapter_files(u8 chapter);
u32 copy_file_in_blocks(u8 chapter, u32 index);
void remove_partial_chapter_files(u8 chapter);
void delete_file_pumping(const char* path);

void draw_progress_bar(u8 chapter, u8 percent);
void draw_percent_counter(u8 percent);
void animate_delete_progress(u8 chapter, u8 steps);
void draw_missing_megabytes(const char* digits);
void wait_install_done_key(u8 chapter);
// false when the archive does not hold the screen (error 9 was reported).
bool load_install_screen();

// The install screen's sprite sets, drawn into the room picture.
void erase_sprite_rect(u32 set, u16 frame);
void draw_sprite_to_room(u32 set, u16 frame);
void show_sprite_rect(u32 set, u16 frame);
