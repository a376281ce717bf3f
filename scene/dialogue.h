// Conversation options in the bottom band.
#pragma once

#include "platform/types.h"

// Options stand in a raised 168-row band instead of the normal 84-row one.
extern u32 dialogue_panel_raised;
