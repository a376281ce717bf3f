// Menu drawing and the in-game menu.
#pragma once

#include "engine/game_state.h"
#include "engine/present.h"
#include "platform/types.h"

// The three menu pictures of the main archive (451584, 451584 and 903168
// bytes, one after another), in the display's 16-bit layout.
constexpr u32 kMenuSourceBytes[3] = {451584, 451584, 903168};
constexpr u32 kMenuSourcePixels = (451584 + 451584 + 903168) / 2;
extern u16 menu_source_pictures[kMenuSourcePixels];

// The in-game menu: runs until the player closes it (or quits, or loads a
// game, which the caller sees in room_id and chapter_check_flag).
void open_game_menu();
