// The chapters' ambience ticks and what they count.
#pragma once

#include "platform/types.h"

// The chapter ambience ticks' countdown (saved with the sound snapshot).
extern u16 ambience_countdown;
// A countdown one room of the last chapter uses for its sounds (saved likewise).
extern u16 room_sound_countdown;
