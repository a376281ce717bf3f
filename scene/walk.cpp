#include "scene/walk.h"

// STAND-IN until walking is built: no path is made, the player stays.
void walk_via_zone_graph(i16, i16, i16, i16, u8, u8) {}
