#include "scene/player_actions.h"

u8 action_active;
u8 action_byte;

// STAND-IN until player actions are built: no action ever runs yet, so there
// is nothing to cut short.
u8 scripted_gesture_on;
void cancel_player_action() {}
