// Logo, title animation and main menu.
#pragma once

#include "engine/game_state.h"
#include "platform/types.h"

// Menu state that loading the menu pictures clears.
extern u16 menu_state_words[3];

void show_logo_screen();
void play_title_animation();
// Returns with room_id set to the choice made.
void run_main_menu();
