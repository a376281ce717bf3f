// Particle groups, footprints and effect animations.
#pragma once

#include "platform/types.h"

// The one-colour shapes of the four particle kinds (chapter B), in the sprite pool.
extern const u8* particle_sprite_banks[4];
