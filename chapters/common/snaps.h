// The shared walk-snap hooks: a click moved onto walkable ground before the
// player walks there. Each is the one search of snap_onto_walkable (walk.h)
// with its own limits; rooms with a snap of their own call that search too.
#pragma once

#include "platform/types.h"

// x kept; down to row 599, the clicked row tested only when it is row 599;
// then up.
void snap_to_walkable(i16* x, i16* y);
// The same with x held to 0..1023.
void snap_to_walkable_clamped(i16* x, i16* y);
// Rooms 728 rows high: x kept; the first row tested is the one below the
// click; down to row 727, then up.
void snap_click_to_walkable_727(i16* x, i16* y);
// x raised to at least 414; the first move down always made; down to row
// 599, then up.
void snap_click_to_walkable_x414(i16* x, i16* y);
