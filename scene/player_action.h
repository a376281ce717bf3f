// Player actions: short animations played on the spot from the action
// sprite set, precomputed like a walk.
#pragma once

#include "platform/types.h"

extern u8 action_active;  // an action is playing
extern u8 action_byte;    // kind of the running action, 1-12
