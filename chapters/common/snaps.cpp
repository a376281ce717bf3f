/*
 * Four walk-snap hooks, each one call to snap_onto_walkable with its own fixed x limits and lowest
 * row; the search itself and the final false argument belong to walk.h.
 */
#include "chapters/common/snaps.h"

#include "scene/walk.h"

namespace {
// The full i16 range, so x is never held in.
constexpr i16 kNoLimitLeft = -32768;
constexpr i16 kNoLimitRight = 32767;
}  // namespace

void snap_to_walkable(i16* x, i16* y) { snap_onto_walkable(x, y, kNoLimitLeft, kNoLimitRight, 599, false); }

void snap_to_walkable_clamped(i16* x, i16* y) { snap_onto_walkable(x, y, 0, 1023, 599, false); }

void snap_click_to_walkable_727(i16* x, i16* y) { snap_onto_walkable(x, y, kNoLimitLeft, kNoLimitRight, 727, false); }

void snap_click_to_walkable_x414(i16* x, i16* y) { snap_onto_walkable(x, y, 414, kNoLimitRight, 599, false); }
