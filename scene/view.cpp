#include "scene/view.h"

i16 scroll_x;
i16 scroll_y;

// STAND-IN until sprite drawing is built.
void blit_view() {}
