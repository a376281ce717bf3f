#include "scene/player_actions.h"

u8 action_active;
