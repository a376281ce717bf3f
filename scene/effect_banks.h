// The four particle kinds of the main archive: one-colour shapes that rooms
// with weather or footprints read into their sprite pool.
#pragma once

#include "platform/types.h"

// Reads the four kinds behind the room's banks as banks first_bank ..
// first_bank + 3 and points particle_sprite_banks at them. A read that
// fails or does not fit the pool reports a damaged archive.
void load_effect_sprite_banks(u8 first_bank);
