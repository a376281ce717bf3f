// The save, load and delete dialogs of the in-game menu, the yes/no question
// the menu shares with them, and the dimming of the menu behind them.
#pragma once

#include "platform/types.h"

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
