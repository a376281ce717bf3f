// The main archive RESOURCE.000: a 20-byte head with the install state and
// the user's options, two tables of item offsets and sizes, then the items
// (pictures, fonts, sheets, sprite banks). Also the text colours, the scaling
// steps and the voice and lip-sync table RESOURCE.004.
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

// Items the game reads by number, as the archive holds them.
constexpr u32 kItemPointerSheets = 112;  // 112-117: chapters A, C, G, B, D, E
constexpr u32 kItemPanelSheet = 118;
constexpr u32 kItemMenuPictures = 120;  // 120-122, read in one run
constexpr u32 kItemFont0Pixels = 125;
constexpr u32 kItemFont0Glyphs = 126;
constexpr u32 kItemChapterBackgrounds = 140;  // 140-145: chapters 1-6
constexpr u32 kItemFont1Pixels = 146;
constexpr u32 kItemFont1Glyphs = 147;
constexpr u32 kItemPauseLayers = 155;  // the mask layer, then the colour layer (156), read in one run
constexpr u32 kItemBusyIconSheet = 158;
constexpr u32 kItemEffectBanks = 164;  // 164-167
// The panel picture pairs (portraits, dialogue panel) of each chapter.
constexpr u32 kItemPanelPicturesA = 168;
constexpr u32 kItemPanelPicturesB = 184;
constexpr u32 kItemPanelPicturesG = 208;
constexpr u32 kItemPanelPicturesC = 224;
constexpr u32 kItemPanelPicturesD = 232;
constexpr u32 kItemPanelPicturesE = 248;
constexpr u32 kItemInstallScreen = 264;  // 264-268, read in one run

constexpr u32 kArchiveHeadBytes = 20;
// The item tables may name at most this many items.
constexpr u32 kArchiveMaxItems = 1024;
extern u32 item_count;
extern u32 item_offsets[kArchiveMaxItems];
extern u32 item_sizes[kArchiveMaxItems];
extern u64 archive_file_size;
// Set once a damaged archive was reported (error 9); the program then ends.
extern u8 archive_damaged;

// The two fonts: 247 glyph records of 7 bytes (u32 offset into the pixel
// bytes, u8 top row, u8 row count, u8 width) and 74100 coverage bytes.
constexpr u32 kFontGlyphs = 247;
constexpr u32 kGlyphRecordBytes = 7;
constexpr u32 kGlyphPixelBytes = 74100;
extern u8 glyph_pixels[2][kGlyphPixelBytes];
extern u8 glyph_table[2][kFontGlyphs * kGlyphRecordBytes];

// Per text colour index 0-52 two ramps of 17 values: [0] 5-6-5, [1] 5-5-5.
constexpr int kTextColours = 53;
extern u16 text_colour_ramps[kTextColours][2][17];

// For each scale s = 1..455 a row of 145 + s steps at s x 600: the pixel
// advance per output pixel when an image is drawn at s / 455. The steps are
// u16 (scale 1 steps 455 pixels at a time).
constexpr u32 kScalingRowStride = 600;
extern u16 scaling_steps[456 * kScalingRowStride];

// RESOURCE.004: 11500 records of 7 bytes, kept open for the speech code.
constexpr u32 kLipsyncTableBytes = 80500;
extern u8 lipsync_table[kLipsyncTableBytes];
extern u8 lipsync_available;
extern FILE* lipsync_file;

// The clean inventory panel area: the 768 x 576 part at (12, 12) of the
// chapter background, always 5-6-5. The inventory takes it from here (the
// archive is never written for it).
constexpr int kPanelAreaWidth = 768;
constexpr int kPanelAreaHeight = 576;
extern u16 inventory_panel_area[kPanelAreaWidth * kPanelAreaHeight];

// The panel picture pair last loaded (65535 = none).
extern u16 last_panel_item;

// 1, or 0 after its message was shown (RESOURCE.000 or RESOURCE.003
// missing, or a damaged archive: error 9).
int read_archive_head();
// The head and item tables from an open archive of file_size bytes; false
// when they are damaged (nothing is shown).
bool read_archive_tables(FILE* file, u64 file_size);
void set_text_colour(u8 index, u8 red, u8 green, u8 blue);
void build_scaling_steps();
void load_chapter_sound_archives(u8 chapter);
void close_lipsync_file();

// Opens RESOURCE.000 for reading and measures it (archive_file_size); null
// when it cannot be opened.
FILE* open_main_archive();
// Reads a run of 16-bit pixels from the start of an item, in the machine's
// byte order; false as read_item_bytes.
bool read_item_pixels(FILE* file, u32 item, u16* dest, u32 capacity_bytes, u32 bytes);
// Reads `bytes` bytes from the start of item `item` of the open archive into
// dest, which holds `capacity` bytes; false (nothing reported) when the item
// is unknown, the read would not fit, leaves the file or comes back short.
bool read_item_bytes(FILE* file, u32 item, void* dest, u32 capacity, u32 bytes);
// Opens the archive and reads item `item` whole; reports a damaged archive
// (error 9, the program ends) and returns false when it cannot.
bool read_archive_item(u32 item, void* dest, u32 capacity, u32* bytes_read);
// Error 9 (once); the game then ends in an orderly way.
void report_damaged_archive();

// Pixels read from a file are little-endian; on a big-endian machine they
// are put in order here.
void pixels_from_file_order(u16* pixels, u32 count);
