// Player tick: the idle head gestures, the mouth and blink poses and the
// player's redraw requests.
#pragma once

#include "platform/types.h"

// Head gesture: 0 none, 1 and 2 looking to either side, 3 and 4 the same
// turns with the alternative poses.
extern u8 gesture_kind;
extern u8 gesture_frame;   // 0-12, 6 = neutral
extern u8 gesture_target;  // frame at which the running gesture stops
extern i8 gesture_step;    // +1 or -1 per tick
extern u8 gesture_running;
// Head and mouth pose code drawn on the player.
extern u8 mouth_code;
// Eyes shown closed; the blink in progress.
extern u8 blink_flag;
extern u8 blinking;
// The player must be redrawn.
extern u8 player_redraw_flag;
// The room draw shows the next step of the player.
extern u8 redraw_request;
