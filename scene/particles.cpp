#include "scene/particles.h"

const u8* particle_sprite_banks[4];
