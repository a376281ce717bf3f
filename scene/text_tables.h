// The per-room text tables.
#pragma once

#include "platform/types.h"

constexpr int kTextSlot = 101;
extern char hotspot_names[41][kTextSlot];
