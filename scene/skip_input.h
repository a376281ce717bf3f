// The tests and routines that let the player skip a line or open the menu
// during a sequence.
#pragma once

#include "platform/types.h"

// Takes a pending click, right click, Enter or Escape: false when none is
// set; otherwise all four are cleared, and a speaking slot gets its mouth
// tick at once at the normal pace, so its speech upkeep ends the current
// part on that very tick.
bool consume_input();
// A per-frame callback of video players that ignores Escape: clears the
// menu request and returns 0.
u8 clear_escape_key();
// Escape in the middle of a sequence: opens the in-game menu. True when the
// player quit or loaded a game there (the sequence must end); otherwise the
// view is put back and the other speaker's line goes on.
bool handle_escape_in_sequence();
// The in-game menu opened from a sequence: clears the Escape request,
// blanks the screen and runs the menu. 1 when the player quit or loaded a
// game there (the caller ends its sequence); otherwise the view is drawn
// again and 0.
u32 open_game_menu_in_sequence();
