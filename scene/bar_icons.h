// The three buttons of the top band (inventory, game help, in-game menu):
// they come up and swing while the pointer is in the band, name themselves
// in the status line, and go away when the pointer leaves the band.
#pragma once

#include "platform/types.h"

enum BarButtonId : u8 { BAR_LEFT, BAR_MIDDLE, BAR_RIGHT, BAR_BUTTONS };

struct BarButton {
    i8 frame;  // 0-31; 8 is the rest frame
    i8 step;   // +1 or -1 per tick while swinging
    u8 drawn;  // on screen; the first tick after it was cleared only draws
};
extern BarButton bar_buttons[BAR_BUTTONS];
// The 32-frame sets the buttons are drawn from (none: an empty square).
extern const u16* bar_button_frames[BAR_BUTTONS];
// A new hint waits: the middle button's drawing marks it.
extern u8 new_hint_waiting;
// A button's label (or an emptied line) stands in the status line, so the
// action line is rebuilt once the pointer is back in the play area.
extern u8 bar_label_shown;

// One tick of the buttons, on the 40 ms tick flag. screen 0: play, 1: the
// inventory screen is open, 2: the in-game menu is open. Room loops call it
// with (0, 1, 1).
void animate_bar_icons(u8 screen, u32 show_left, u32 show_right);
