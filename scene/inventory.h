// The inventory panel.
#pragma once

#include "platform/types.h"

extern u8 inventory_shown;
