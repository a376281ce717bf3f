#include "scene/inventory.h"

u8 inventory_shown;
u16 portrait_background[kPortraitWidth * kPortraitHeight];
