#include "scene/player_draw.h"

u8 light_tints[kLightZones][4];
u16 zone_shadow_colours[kLightZones];
