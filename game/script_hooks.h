// What the headless input script asks of the game: its trace lines, whether
// the game waits for input, and the points of hotspots and inventory objects.
#pragma once

#include "platform/types.h"

// 1 while the room loop runs a room's main (not a chapter start, the main
// menu or a video of the loop's own).
extern u8 room_main_running;

// In a room or on the inventory screen, the pointer shown, no phrase
// running, the player neither walking nor acting, no handler running.
bool game_waits_for_input();

// Installs the hooks into the headless backend (nothing for another backend).
void install_script_hooks();
