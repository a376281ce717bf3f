#include "engine/pause_overlay.h"

// STAND-IN until the display is built: the pause shows no picture yet.
void draw_pause_overlay() {}
// STAND-IN until the display is built.
void remove_pause_overlay() {}
