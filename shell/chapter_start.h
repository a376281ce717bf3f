// Chapter starts and the chapter switch: making one chapter's objects,
// handlers, texts, pointer sheet and panel pictures current.
#pragma once

#include "platform/types.h"

// The main archive's chapter pictures (flag 1: with the menu pictures and
// the pause layers) and the panel pictures of room_id's chapter. The spine
// reads them and installs its readers here at start; null reads nothing.
extern void (*chapter_pictures_loader)(u8 flag);
extern void (*panel_pictures_loader)();

// Each chapter's per-object story steps, from which its refresh chooses
// icons, pointer shapes and names.
constexpr int kObjectStoryStates = 25;
extern u8 object_story_state[kObjectStoryStates];

// Per chapter: the story state reset (object_story_state and the chapter's
// story variables), the pointer shapes of its objects, the set loader (its
// objects made current) and the fresh start (its new-game state).
void reset_chapter_a_state();
void reset_chapter_c_state();
void reset_chapter_g_state();
void reset_chapter_b_state();
void reset_chapter_d_state();
void reset_chapter_e_state();
void set_chapter_a_cursors();
void set_chapter_c_cursors();
void set_chapter_g_cursors();
void set_chapter_b_cursors();
void set_chapter_d_cursors();
void set_chapter_e_cursors();
void load_chapter_a_set();
void load_chapter_c_set();
void load_chapter_g_set();
void load_chapter_b_set();
void load_chapter_d_set();
void load_chapter_e_set();
void start_chapter_a();
void start_chapter_c();
void start_chapter_g();
void start_chapter_b();
void start_chapter_d();
void start_chapter_e();

// The chapter of room_id made current for a resumed game: its set loaded
// when another chapter's is, its objects refreshed, the inventory screen,
// the sound channels, the player's gesture and the action line brought back.
void switch_chapter();
// Set by a load: the next switch_chapter runs the chapter's whole set loader
// even when the chapter is loaded already (the object tables are not in a
// saved game), and takes the mark.
extern u8 game_loaded_mark;
// Rebuilds the pictures after the pixel format changed, before the room is entered again.
void resume_loaded_game();

// A stock reply's handler slot for an action without a handler of its own,
// weighted: 15 and 17 ten times in 35, 3 five, 24 three, 2, 31 and 32 two
// each, 5 once.
u16 pick_random_stock_reply();
