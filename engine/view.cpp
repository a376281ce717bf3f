/*
 * Holds the room size and scroll state, and copies the scrolled 1024 x 600 view to the back
 * buffer.
 */
#include "engine/view.h"

#include "engine/present.h"

u16 room_width;
u16 room_height;
i16 scroll_x;
i16 scroll_y;
i16 drawn_scroll_x;
i16 drawn_scroll_y;
u8 view_redrawn;

void blit_view() {
    blit_room_rect(scroll_x, static_cast<i16>(scroll_x + 1023), 1024, scroll_y, static_cast<i16>(scroll_y + 599));
}
