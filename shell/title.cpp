#include "shell/title.h"

#include "engine/game_state.h"
#include "engine/room_ids.h"

u32 main_menu_running;
u16 menu_state_words[3];

// STAND-IN until the title sequence is built.
void show_logo_screen() {}
// STAND-IN until the title sequence is built.
void play_title_animation() {}
// STAND-IN until the main menu is built: the only choice is to quit.
void run_main_menu() { room_id = kRoomQuit; }
