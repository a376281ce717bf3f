// The save, load and delete dialogs of the in-game menu, the yes/no question
// the menu shares with them, and the dimming of the menu behind them. The
// dialogs show the saved games as a grid of thumbnails, twelve to a page, in
// the right-hand part of menu_picture.
#pragma once

#include "platform/types.h"

constexpr u32 kSavePageEntries = 12;
constexpr u32 kSaveHitMapWidth = 724;   // screen columns 300..1023
constexpr u32 kSaveHitMapHeight = 600;  // screen rows 84..683
constexpr u8 kNoSaveEntry = 255;

// Pieces of the slot sprite set (MENU_SET_SAVE_SLOTS).
constexpr u16 kSlotBacking = 0;       // under the bright thumbnail of a lit entry
constexpr u16 kSlotFrame = 1;         // the plain frame
constexpr u16 kSlotOverlay = 2;       // drawn over a dimmed thumbnail
constexpr u16 kSlotLitFrame = 3;      // the frame of a lit entry
constexpr u16 kSlotFirstBadge = 4;    // 3 + c: the badge of chapter c (1..6)

// Which dialog draws the page: they differ in how unusable entries show.
enum SaveDialogKind : u8 { SAVE_DIALOG_LOAD, SAVE_DIALOG_SAVE, SAVE_DIALOG_DELETE };

// What a page place holds.
enum SavePlace : u8 {
    SAVE_PLACE_NONE,      // beyond the list, or the new entry of the save dialog
    SAVE_PLACE_USABLE,    // thumbnail, title and chapter read
    SAVE_PLACE_UNUSABLE,  // listed, but its file cannot be shown or loaded
};

// List index of the first entry shown; a multiple of 3, kept between dialogs.
extern u16 save_page_first;
// 1 until the load or the delete dialog first opens in a run.
extern u8 save_dialog_first_opening;
extern char save_page_titles[kSavePageEntries][140];
extern u8 save_page_chapters[kSavePageEntries];
extern u8 save_page_places[kSavePageEntries];
// Page index of the entry whose thumbnail covers a point, kNoSaveEntry elsewhere.
extern u8 save_hit_map[kSaveHitMapWidth * kSaveHitMapHeight];
extern u8 page_up_shown, page_down_shown, page_up_lit, page_down_lit;
extern u8 save_dialog_kind;
// The page index lit now (kNoSaveEntry: none).
extern u8 save_entry_lit;
// While the save dialog shows the new entry: its list index (else 0xFFFF).
extern u16 save_new_entry;

// 0 cancelled, 1 a game was loaded, 2 left through a top-band button.
u8 load_game_dialog();
void save_game_dialog();
void delete_game_dialog();

// "SIND SIE SICHER? [ JA / NEIN ]" on a text row of the bottom band until J
// (true), N, Esc or a right click (false) answers.
bool confirm_yes_no(u8 text_row);
// The menu pixel at (row, column) moved towards menu_background: factor f of
// the menu's channels and 1 - f of the background's, each rounded half up;
// a pixel equal to the background stays.
void blend_menu_pixel(u32 row, u32 column, f32 factor);
// Keeps the screen in menu_screen_copy, then dims everything right of
// column 299 and the load, save and delete buttons.
void dim_menu_for_options();
// Keep the screen in menu_screen_copy, clear the list area (columns
// 300..1023) from menu_background and dim the menu's other entries.
void dim_menu_for_load();
void dim_menu_for_save();
void dim_menu_for_delete();

// Top-left corner of page index k's thumbnail for a list of n entries.
void save_slot_position(u32 n, u32 k, i32* x, i32* y);
// The first list index of the last page of a list of n entries.
u16 last_save_page_first(u32 n);

// Reads and draws the page from save_page_first into menu_picture and fills
// the hit map (nothing reaches the screen).
void draw_save_page();
void highlight_save_entry(u8 k);
void unhighlight_save_entry(u8 k);
// Sets save_page_first and redraws the list area, the label row and the arrows.
void turn_save_page(u16 first);
// The arrows: shown (normal or lit) or erased, each put on the screen.
void draw_page_up_arrow(u8 lit);
void draw_page_down_arrow(u8 lit);
void erase_page_up_arrow();
void erase_page_down_arrow();
// The arrows as the page asks for: up when save_page_first > 0, down when
// entries follow the page.
void show_page_arrows();
// An arrow's box in menu_picture (also its click rectangle, 84 rows lower).
void page_arrow_box(bool down, i32* x0, i32* x1, i32* y0, i32* y1);

// The title editor of a new save: true when confirmed; save_title then holds
// what was typed.
bool enter_save_title();
// True when the disk can take the largest save file and the index.
bool check_save_disk_space();
// The free bytes a save asks for: the largest save file and the index.
u64 save_space_needed();
void show_save_limit_message();
void show_no_saves_message();
// A text on the top text row until a key or a click; then the status line again.
void show_save_message(const char* text);
