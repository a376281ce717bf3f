// Player character drawing: the light-zone tints.
#pragma once

#include "platform/types.h"

constexpr int kLightZones = 21;
// Per light zone: red, green and blue per cent and the shadow level.
extern u8 light_tints[kLightZones][4];
extern u16 zone_shadow_colours[kLightZones];
