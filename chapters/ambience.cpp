#include "chapters/ambience.h"

// STAND-IN until the chapter ambience ticks are built: only the countdowns
// that the sound snapshot saves.
u16 ambience_countdown;
u16 room_sound_countdown;
