#include "scene/busy_icon.h"

#include "engine/present.h"
#include "engine/timer.h"

void show_busy_icon() {
    if (busy_icon_on.load()) return;
    // The frame first, so that the timer never shows a stale one.
    busy_icon_frame.store(0);
    busy_icon_on.store(1);
}

void hide_busy_icon() {
    busy_icon_on.store(0);
    draw_busy_icon(0);
}
