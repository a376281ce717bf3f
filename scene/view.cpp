#include "scene/view.h"

i16 scroll_x;
i16 scroll_y;
i16 drawn_scroll_x;

// STAND-IN until sprite drawing is built.
void blit_view() {}
