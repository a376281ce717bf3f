// Menu drawing and the in-game menu.
#pragma once

#include "platform/types.h"

extern u8 menu_shown;
