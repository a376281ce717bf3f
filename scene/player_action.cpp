#include "scene/player_action.h"

// STAND-IN until player actions are built: no action ever runs yet.
u8 action_active;
u8 action_byte;
