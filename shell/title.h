// Logo, title animation and main menu: the three screens before play. All
// three are drawn through the room view (1024 x 600 at screen rows 84-683):
// background_pixels, room_view_picture and the sprite pool, as a room is.
#pragma once

#include "engine/game_state.h"
#include "platform/types.h"

// Menu state that loading the menu pictures clears.
extern u16 menu_state_words[3];

// Items of RESOURCE.000 these screens read.
constexpr u32 kItemMainMenuPictures = 79;  // + c: the picture for c chapters reached (80-86)
constexpr u32 kItemMainMenuEntrySets = 87;  // + i: entry i's 71-frame set (87-94)
constexpr u32 kItemMainMenuRunLists = 94;   // + i: chapter entry i's run list (95-101)
constexpr u32 kItemMainMenuOverlay = 102;
constexpr u32 kItemTitleSets = 105;  // 105-107: the three layers of the title
constexpr u32 kItemLogo = 110;

// The title animation: 174 steps of 40 ms; layer 2 from step 14 to 149,
// layer 3 from step 150 on.
constexpr i16 kTitleSteps = 174;
constexpr int kTitleLayers = 3;
// G-archive entries: the title's music bed, its four cue sounds, the sound of
// layer 3 and the closing tune.
constexpr u32 kTitleMusicEntry = 140;
constexpr u32 kTitleFirstCueEntry = 141;
constexpr u32 kTitleLayer3Entry = 145;
constexpr u32 kTitleClosingEntry = 146;

extern i16 title_step;           // -1 before the first step
extern i16 title_layer2_frame;   // -1 until layer 2 first shows
extern i16 title_layer3_frame;   // -1 until layer 3 first shows
extern u8 title_layer2_shown;
extern u8 title_layer3_shown;
extern u8 title_redraw;
extern u8 title_next_cue;        // the G entry of the next cue sound
// The three sets' offsets in the sprite pool; kNoBank for one refused.
extern u32 title_sets[kTitleLayers];

// The main menu: entry 0 the new game, 1-6 the chapters in story order, 7 the
// epilogue; with c chapters reached, entries 0..c exist.
constexpr int kMainMenuEntries = 8;
constexpr u8 kNoMenuEntry = 255;
constexpr u8 kMainMenuFrames = 71;
// The G-archive entry of entry 0's preview tune (entry i plays this + i).
constexpr u32 kMainMenuPreviewEntry = 101;
// The room each entry leads to.
extern const u16 main_menu_entry_rooms[kMainMenuEntries];
// The entries' labels (code page 1252).
extern const char* const main_menu_labels[kMainMenuEntries];
// The epilogue entry's caption: story content the game's own data would
// give; a placeholder until then.
extern const char kEpilogueCaption[];

extern u8 main_menu_entry_count;  // c + 1 while the menu runs
extern u8 main_menu_hovered;      // kNoMenuEntry: none
extern u8 main_menu_drawn;        // the entry whose label is shown; 127 asks for a redraw
extern u8 main_menu_frames[kMainMenuEntries];  // 0-70
extern u16 main_menu_saved_scroll_x, main_menu_saved_scroll_y;
extern u8 main_menu_preview_playing;
// Pool offsets of the entries' sets, the chapter entries' run lists (index
// = entry) and the overlay; kNoBank for what is missing or was refused.
extern u32 main_menu_sets[kMainMenuEntries];
extern u32 main_menu_lists[kMainMenuEntries];
extern u32 main_menu_overlay;

// How the main menu opens the in-game menu (open_game_menu); tests install
// a double.
extern void (*main_menu_game_menu)();

void show_logo_screen();
void play_title_animation();
// Returns with room_id set to the choice made.
void run_main_menu();

// The main menu's routines. Loads the picture for main_menu_entry_count - 1
// chapters reached into background_pixels and room_view_picture and the
// sets, run lists and overlay into the sprite pool.
void load_main_menu_graphics();
// zone_map: 255, then every pixel under a run of frame 0 of entry i's set
// becomes i (cut to 1024 x 600).
void build_main_menu_hit_map();
// The entry's label centred in the top text row; kNoMenuEntry clears it.
void draw_main_menu_label(u8 entry);
// On the 80 ms tick: the picture, the entries (the hovered one a frame on)
// and the overlay drawn again into room_view_picture; 1 when it drew.
u8 animate_main_menu();
// One step's drawing of the title: the three frame-0 boxes erased, the
// layers drawn, the boxes of the shown layers blitted, presented.
void redraw_title_animation();
