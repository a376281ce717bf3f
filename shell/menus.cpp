#include "shell/menus.h"

u16 menu_source_pictures[kMenuSourcePixels];

// STAND-IN until the in-game menu is built: it closes at once.
void open_game_menu() {}
