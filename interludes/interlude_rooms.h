// The rooms of the interlude chapter: the new game's opening and the
// chapters' openings (9020-9050, RESOURCE.I02) and room I01 (9010).
#pragma once

#include "interludes/room_i01.h"
#include "interludes/room_i02.h"
