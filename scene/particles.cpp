#include "scene/particles.h"

const u8* particle_sprite_banks[4];

Footprint footprints[kFootprints];
u16 footprint_head;
i16 footprint_tail = -1;
u8 footprints_enabled;
i16 footprint_rect[4];
i8 footprint_offsets[101][8][4];
