// Player tick: the walk advancing on the 60 ms tick, the pending action's
// handler when the walk arrives, the idle head gestures, and the player's
// speech upkeep with its mouth and blink poses.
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
// The quick exit's handler is running.
extern u32 quick_exit_running;
// Head pose codes by gesture frame 0-12: the plain turns and the
// alternative ones.
extern const u8 head_gesture_table[2][13];

// One player tick, on the 60 ms flag: the walk, the handler on arrival (only
// with allow_dispatch 1) or at once for a quick exit, the idle gestures.
void run_player_tick(u8 allow_dispatch);
// One speech tick of the player, on its mouth tick: skips, parts, mouth,
// blinking. With update_label 1 the end of a line also brings back the
// action line and the pointer.
void update_player_speech(u8 update_label);
// The same line upkeep for a player shown without a moving mouth: no mouth
// codes, no blinking, and it runs while the player walks.
void update_player_speech_no_mouth(u8 update_label);
// The player's line upkeep with its two choices apart: `allow_skip` (a
// click, Enter or Escape ends the current part) and `pointer_back` (the end
// of the line brings back the action line and the pointer); `with_mouth`:
// the form of update_player_speech (mouth codes, blinking, held while
// walking) or of update_player_speech_no_mouth. Those two are (1, u, true)
// and (1, u, false); a mutter no click may cut passes allow_skip 0.
void upkeep_player_speech(u8 allow_skip, u8 pointer_back, bool with_mouth);
// On the player's mouth tick only counts a step (wait loops count ticks).
void step_speech_subline();

// The quick exit: the pending action runs at once, wherever the player is.
// A deferred click is resolved first and its action taken instead; else the
// walk is cut where it is.
void run_quick_exit();

// After a handler that left the room as it was: the pointer comes back with
// no mode, and the hover update rebuilds the action line at once.
void give_pointer_back();
