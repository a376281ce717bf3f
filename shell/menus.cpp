#include "shell/menus.h"

u8 menu_shown;
