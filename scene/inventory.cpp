#include "scene/inventory.h"

u8 inventory_shown;
