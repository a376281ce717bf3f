// Where the game stands: the room and chapter the spine has reached, the
// chapter check and installation in progress, and the tables start-up
// builds. The spine (game/) sets them; every layer may read them.
#pragma once

#include "platform/types.h"

// chapter digit x 1000 + room number x 10 + entry variant; 255 ends the room loop.
extern u16 room_id;
extern u8 loaded_chapter;  // 1-6, 255 = none yet
// The chapter (1-6) of a room id's thousands digit.
extern const u8 chapter_of_thousands[10];
extern u8 chapter_check_flag;
extern u32 load_pending;
extern u16 loaded_room_id;
extern u8 install_type;
// Set while a partial installation's chapter files are being changed.
extern u32 chapter_install_running;

// Which screen is up: the in-game menu, the inventory panel, the main menu,
// the game-help scene. Escape asks the help scene to end through
// help_skip_request.
extern u8 menu_shown;
extern u8 inventory_shown;
extern u32 main_menu_running;
extern u32 help_scene_running;
extern u8 help_skip_request;

extern f32 cos_table[360];
extern f32 sin_table[360];
extern u8 grey_table[65536];
