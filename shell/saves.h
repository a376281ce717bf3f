// The save index and save files.
#pragma once

#include "platform/types.h"

// The picture of the current game that a save stores: 204 x 120 pixels in
// the display's 16-bit layout.
extern u16 save_thumbnail[204 * 120];

void read_save_index();
