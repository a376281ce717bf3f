/*
 * Defines the game-state globals and start-up tables; loaded_chapter starts at 255 (no chapter),
 * and room 3xxx maps to chapter 2.
 */
#include "engine/game_state.h"

u16 room_id;
u8 loaded_chapter = 255;
const u8 chapter_of_thousands[10] = {1, 1, 4, 2, 5, 6, 1, 3, 1, 1};
u8 chapter_check_flag;
u32 load_pending;
u16 loaded_room_id;
u8 install_type;
u32 chapter_install_running;

u8 menu_shown;
u8 inventory_shown;
u32 main_menu_running;
u32 help_scene_running;
u8 help_skip_request;

f32 cos_table[360];
f32 sin_table[360];
u8 grey_table[65536];
