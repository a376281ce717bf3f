// Player actions: short animations on the spot, played like a walk.
#pragma once

#include "platform/types.h"

// A player action is playing.
extern u8 action_active;
// Kind of the running action, 1-12.
extern u8 action_byte;

// STAND-IN until player actions are built: a scripted head gesture runs
// (idle gestures and fidgets wait meanwhile); a click cuts the running
// action short.
extern u8 scripted_gesture_on;
void cancel_player_action();
