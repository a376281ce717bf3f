// Conversation options in the bottom band.
#pragma once

#include "platform/types.h"

// STAND-IN until conversations are built: a conversation menu is open (the
// player's idle gestures wait meanwhile).
extern u8 conversation_on;
// Options stand in a raised 168-row band instead of the normal 84-row one.
extern u32 dialogue_panel_raised;
