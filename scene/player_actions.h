// Player actions: short animations on the spot, played like a walk.
#pragma once

#include "platform/types.h"

// A player action is playing.
extern u8 action_active;
