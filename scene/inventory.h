// The inventory panel.
#pragma once

#include "platform/types.h"

extern u8 inventory_shown;

// The 250 x 300 part of the chapter background behind the portrait (at 774,
// 130 of the panel picture), in the display's 16-bit layout.
constexpr int kPortraitWidth = 250;
constexpr int kPortraitHeight = 300;
extern u16 portrait_background[kPortraitWidth * kPortraitHeight];
